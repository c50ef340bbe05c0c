# Windows (cross-built with mingw-w64: packaging/windows/): one vexar.exe with the window backend
# linked in (no module to load) along with SDL2, libpng, zlib and the C++ runtime, so it needs no
# DLL beside it; a GUI program that writes to the console it was started from. Included from
# app/CMakeLists.txt after the targets are made.
set(here ${CMAKE_CURRENT_LIST_DIR})

# The module loader's dlopen has no place here: the backend is linked in instead.
set_source_files_properties(${PROJECT_SOURCE_DIR}/app/window_module_loader.cpp
                            PROPERTIES HEADER_FILE_ONLY ON)
if(TARGET vexar_sdl)
  target_sources(vexar_app PRIVATE ${here}/window_linked_in.cpp)
  target_compile_definitions(vexar_app PUBLIC VEXAR_HAVE_WINDOW=1)
  target_link_libraries(vexar_app PUBLIC vexar_sdl)
endif()

# Resources: the icon (the desktop's PNGs, unchanged), the manifest, the version.
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(icons)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND icons ${PROJECT_SOURCE_DIR}/data/icons/hicolor/${size}x${size}/apps/vexar.png)
endforeach()
set(VEXAR_ICO ${CMAKE_CURRENT_BINARY_DIR}/vexar.ico)
add_custom_command(OUTPUT ${VEXAR_ICO}
                   COMMAND Python3::Interpreter ${here}/make_ico.py ${VEXAR_ICO} ${icons}
                   DEPENDS ${here}/make_ico.py ${icons}
                   COMMENT "Packing the icons into vexar.ico")
set(VEXAR_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(VEXAR_RC_VERSION ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
set(VEXAR_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/vexar.manifest)
configure_file(${here}/vexar.manifest ${VEXAR_MANIFEST} @ONLY)
configure_file(${here}/vexar.rc.in ${CMAKE_CURRENT_BINARY_DIR}/vexar.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/vexar.rc
                            PROPERTIES OBJECT_DEPENDS "${VEXAR_ICO};${VEXAR_MANIFEST}")

target_sources(vexar PRIVATE ${here}/console.cpp ${CMAKE_CURRENT_BINARY_DIR}/vexar.rc)
set_target_properties(vexar PROPERTIES WIN32_EXECUTABLE ON)
# libstdc++, libgcc and winpthread inside the program; no link time in its header, so that the
# same tree gives the same vexar.exe; a release without its symbols (stripping afterwards would
# stamp the time again).
target_link_options(vexar PRIVATE -static -Wl,--no-insert-timestamp $<$<CONFIG:Release>:-s>)
