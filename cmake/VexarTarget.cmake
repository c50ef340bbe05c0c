# One place for the flags every target of the project gets.
#
#   vexar_target(<target>)   warnings (errors with VEXAR_WERROR), sanitizers with VEXAR_SANITIZE,
#                            and the project root as the include root ("game/pc/screen.h").
function(vexar_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                         -Wno-sign-conversion)
  # GCC 12 with optimisation warns of an overlapping memcpy inside the standard library's own
  # "text" + std::string&& (its insert at the front; GCC bug 105651, a false positive): the
  # copy it means never overlaps. GCC 12 only, so that any other compiler still says so.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(VEXAR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

if(VEXAR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
