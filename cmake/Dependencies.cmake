# System libraries, all from Debian packages (see tools/install-deps.sh).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(GLEW REQUIRED)
find_package(Freetype REQUIRED)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(TBB REQUIRED)
find_package(X11 REQUIRED)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)

# irrXML ships inside Irrlicht; only its reader is used.
find_path(IRRXML_INCLUDE_DIR irrXML.h PATH_SUFFIXES irrlicht REQUIRED)
find_library(IRRLICHT_LIBRARY NAMES Irrlicht REQUIRED)
add_library(irrxml INTERFACE)
target_include_directories(irrxml SYSTEM INTERFACE ${IRRXML_INCLUDE_DIR})
target_link_libraries(irrxml INTERFACE ${IRRLICHT_LIBRARY})

# expat checks the options file for well-formedness before irrXML reads it.
find_package(EXPAT REQUIRED)

# Dear ImGui's static library carries its SDL2 and OpenGL2 backends.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

find_package(GTest REQUIRED)
find_package(benchmark QUIET)
