# System libraries, all from Debian packages (see tools/install-deps.sh).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX EGL)
find_package(GLEW REQUIRED)
find_package(Freetype REQUIRED)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(TBB REQUIRED)
find_package(X11 REQUIRED)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)

# expat reads the options file.
find_package(EXPAT REQUIRED)

# nlohmann-json writes the JSON results document and reads it back in tests.
find_package(nlohmann_json 3 REQUIRED)

# Dear ImGui's static library carries its SDL2 and OpenGL2 backends.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

# The score submission's client; the score server's HTTP, database and
# password hashing.
find_package(CURL REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)

find_package(GTest REQUIRED)
find_package(benchmark QUIET)
