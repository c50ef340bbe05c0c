# The Debian package: `cpack --config packaging/deb/CPackConfig.cmake`, run by ./package deb
# with VEXAR_BUILD_DIR (a release build configured for the /usr prefix) and VEXAR_SOURCE_DIR in
# the environment. The build's own install rules make the tree;
# finish-tree.cmake adds what Debian asks around it (the copyright file, the changelog, the
# manual page compressed). Dependencies come from the binaries (dpkg-shlibdeps), never by hand.
foreach(name VEXAR_BUILD_DIR VEXAR_SOURCE_DIR)
  if(NOT DEFINED ENV{${name}})
    message(FATAL_ERROR "${name} is not set: run ./package deb")
  endif()
  set(${name} "$ENV{${name}}")
endforeach()

# The version is the project's, as the build was configured.
file(STRINGS "${VEXAR_BUILD_DIR}/CMakeCache.txt" version_line REGEX "^CMAKE_PROJECT_VERSION:")
string(REGEX REPLACE "^[^=]*=" "" VEXAR_VERSION "${version_line}")
if(NOT VEXAR_VERSION)
  message(FATAL_ERROR "${VEXAR_BUILD_DIR} is not a configured build of the game")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_INSTALL_CMAKE_PROJECTS "${VEXAR_BUILD_DIR};vexar;ALL;/")
set(CPACK_CMAKE_GENERATOR Ninja)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR OFF)
# CPack works in the build folder; ./package moves the package to dist/.
set(CPACK_PACKAGE_DIRECTORY "${VEXAR_BUILD_DIR}/cpack")
set(CPACK_TOPLEVEL_TAG Linux)
set(CPACK_PACKAGE_FILE_NAME "vexar-${VEXAR_VERSION}-Linux")
set(CPACK_SYSTEM_NAME Linux)
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 0)

set(CPACK_PACKAGE_NAME vexar)
set(CPACK_PACKAGE_VERSION "${VEXAR_VERSION}")
set(CPACK_PACKAGE_VENDOR "The VEXAR team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "faithful port of a small DOS action game")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME vexar)
# No Debian revision: the package is made where the game is (a native package).
set(CPACK_DEBIAN_PACKAGE_VERSION "${VEXAR_VERSION}")
set(CPACK_DEBIAN_PACKAGE_RELEASE "")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "VEXAR team <team@vexar.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION "Vexar is trapped in the depths of DOS and wants to escape to the freedom of
the A> prompt. Lead him across three DOS sectors of floors, sparking gaps and
patrolling bugs: collect the four disk codes of each sector and vaporize
through the Vapor Chambers to the next.

The port plays exactly like the original on its 320 x 200 four-colour screen
with a PC speaker and a keyboard, in a window with real sound and keys. It
can also run headless from scripts, writing screenshots, state dumps and
tone lists.")

set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/finish-tree.cmake")
