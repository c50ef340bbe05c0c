# Makes the folder the web page is served from: exactly the files a browser asks for, each text
# and the wasm with a brotli (.br) and a gzip (.gz) copy beside it, and the service worker with
# the version of this build written in. Run by the build (backends/web/CMakeLists.txt):
#
#   cmake -DSITE=DIR -DBUILD=DIR -DPAGE=DIR -DICONS=DIR -DBROTLI=PATH -DGZIP=PATH
#         [-DNODE=PATH -DTERSER=PATH] -P make_site.cmake
#
# BUILD holds the linker's vexar.js and vexar.wasm, PAGE the page's sources, ICONS the hicolor
# icon theme of the desktop build.
cmake_minimum_required(VERSION 3.25)
foreach(variable SITE BUILD PAGE ICONS BROTLI GZIP)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "make_site.cmake: -D${variable}= is missing")
  endif()
endforeach()

# The icons the page and the manifest name, from the desktop icons of the same sizes. The
# service worker keeps the manifest's own (the installed app's) only once they are asked for.
set(icon_sizes 16 32 48 128 256)
set(later icon-48.png icon-128.png icon-256.png)

file(MAKE_DIRECTORY ${SITE})
set(files index.html vexar.js vexar.wasm manifest.webmanifest)
# The page, told the size of the wasm for its progress bar (a compressed download does not
# say how large it will be).
function(write_if_different path content)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${path} "${content}")
endfunction()
file(SIZE ${BUILD}/vexar.wasm wasm_bytes)
file(READ ${PAGE}/index.html page_text)
string(REPLACE "@WASM_BYTES@" "${wasm_bytes}" page_text "${page_text}")
write_if_different(${SITE}/index.html "${page_text}")
file(COPY_FILE ${PAGE}/manifest.webmanifest ${SITE}/manifest.webmanifest ONLY_IF_DIFFERENT)
# The script, minified by terser where it is installed (it shortens what Emscripten's optimizer
# left: the local names) into vexar.min.js beside the linker's, remade when that changed.
set(script ${BUILD}/vexar.js)
if(TERSER)
  set(script ${BUILD}/vexar.min.js)
  if(NOT EXISTS ${script} OR ${BUILD}/vexar.js IS_NEWER_THAN ${script})
    execute_process(COMMAND ${NODE} ${PAGE}/minify.cjs ${TERSER} ${BUILD}/vexar.js ${script}
                    RESULT_VARIABLE failed)
    if(failed)
      file(REMOVE ${script})
      message(FATAL_ERROR "make_site.cmake: terser failed on vexar.js")
    endif()
  endif()
endif()
file(COPY_FILE ${script} ${SITE}/vexar.js ONLY_IF_DIFFERENT)
file(COPY_FILE ${BUILD}/vexar.wasm ${SITE}/vexar.wasm ONLY_IF_DIFFERENT)
foreach(size ${icon_sizes})
  file(COPY_FILE ${ICONS}/${size}x${size}/apps/vexar.png ${SITE}/icon-${size}.png ONLY_IF_DIFFERENT)
  list(APPEND files icon-${size}.png)
endforeach()

# The version: a hash over every file the worker keeps, so any change to any of them is a new
# worker, which replaces the old cache.
set(digests "")
foreach(name ${files})
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
endforeach()
file(READ ${PAGE}/sw.js worker)
string(APPEND digests "sw.js ${worker}")
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 version)
list(JOIN files " " file_list)
list(JOIN later " " later_list)
string(REPLACE "@VERSION@" "${version}" worker "${worker}")
string(REPLACE "@FILES@" "${file_list}" worker "${worker}")
string(REPLACE "@LATER@" "${later_list}" worker "${worker}")
write_if_different(${SITE}/sw.js "${worker}")
list(APPEND files sw.js)

# Nothing else stays in the folder: a file of an older build would be served too. (Hidden
# files are never served.)
set(compressed "")
foreach(name ${files})
  if(NOT name MATCHES "\\.png$")  # already compressed
    list(APPEND compressed ${name})
  endif()
endforeach()
set(keep ${files})
foreach(name ${compressed})
  list(APPEND keep ${name}.br ${name}.gz)
endforeach()
file(GLOB present RELATIVE ${SITE} ${SITE}/*)
foreach(name ${present})
  if(NOT name IN_LIST keep)
    file(REMOVE_RECURSE ${SITE}/${name})
  endif()
endforeach()

# The compressed copies, remade when their file is newer. Brotli at its best, gzip -9 without
# a name or time inside (the same bytes for the same file).
foreach(name ${compressed})
  set(source ${SITE}/${name})
  if(NOT EXISTS ${source}.br OR ${source} IS_NEWER_THAN ${source}.br)
    execute_process(COMMAND ${BROTLI} --best --force --output=${source}.br ${source}
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "make_site.cmake: brotli failed on ${name}")
    endif()
  endif()
  if(NOT EXISTS ${source}.gz OR ${source} IS_NEWER_THAN ${source}.gz)
    execute_process(COMMAND ${GZIP} -9 --no-name --stdout ${source} OUTPUT_FILE ${source}.gz
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "make_site.cmake: gzip failed on ${name}")
    endif()
  endif()
endforeach()
