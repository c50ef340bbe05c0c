# Run by CPack on the package's tree, after the build's install rules filled it and before it is
# packed (CPACK_PRE_BUILD_SCRIPTS): adds what Debian asks of every package around the game.
#   usr/share/doc/vexar/copyright      data/copyright (machine-readable)
#   usr/share/doc/vexar/changelog.gz   packaging/deb/changelog; its version must be the package's
#   usr/share/man/*                    compressed with gzip -9n, as the policy asks
#   usr/games/*, usr/lib/**/*.so       without the compiler's .comment and .note sections
set(tree "${CPACK_TEMPORARY_DIRECTORY}")
set(doc "${tree}/usr/share/doc/${CPACK_DEBIAN_PACKAGE_NAME}")
set(here "${CMAKE_CURRENT_LIST_DIR}")

find_program(GZIP gzip REQUIRED)
# gzip -9n: the best compression, and no name or time stamp, so equal input gives equal bytes.
function(compress source target)
  execute_process(COMMAND ${GZIP} -9n -c "${source}" OUTPUT_FILE "${target}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${source}")
  endif()
  file(CHMOD "${target}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

# The newest changelog entry names the version being packed.
file(STRINGS "${here}/changelog" first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^${CPACK_DEBIAN_PACKAGE_NAME} \\(([^)]+)\\) ")
  message(FATAL_ERROR "${here}/changelog does not start with a \"vexar (VERSION)\" line")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL CPACK_DEBIAN_PACKAGE_VERSION)
  message(FATAL_ERROR "the newest entry of ${here}/changelog is version ${CMAKE_MATCH_1}, "
                      "but the game is ${CPACK_DEBIAN_PACKAGE_VERSION}: add an entry for it")
endif()

file(MAKE_DIRECTORY "${doc}")
file(COPY "${VEXAR_SOURCE_DIR}/data/copyright" DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
compress("${here}/changelog" "${doc}/changelog.gz")

file(GLOB_RECURSE pages LIST_DIRECTORIES false "${tree}/usr/share/man/*")
foreach(page ${pages})
  if(NOT page MATCHES "\\.gz$")
    compress("${page}" "${page}.gz")
    file(REMOVE "${page}")
  endif()
endforeach()

# What Debian's own tools strip besides the symbols: the compiler's notes.
find_program(STRIP strip REQUIRED)
file(GLOB programs LIST_DIRECTORIES false "${tree}/usr/games/*")
file(GLOB_RECURSE modules LIST_DIRECTORIES false "${tree}/usr/lib/*.so")
foreach(binary ${programs} ${modules})
  set(options --remove-section=.comment --remove-section=.note)
  if(binary MATCHES "\\.so$")
    list(APPEND options --strip-unneeded)
  endif()
  execute_process(COMMAND ${STRIP} ${options} "${binary}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${binary}")
  endif()
endforeach()
