# Every dependency is a Debian package (scripts/install-deps.sh). Imported targets are named dh::<what>.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(SDL2 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(DH_BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(DH_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(DH_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(DH_PQXX REQUIRED IMPORTED_TARGET libpqxx)
pkg_check_modules(DH_PQ REQUIRED IMPORTED_TARGET libpq)
pkg_check_modules(DH_EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(DH_EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(DH_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(DH_IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(DH_GLES REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(DH_STB REQUIRED IMPORTED_TARGET stb)

add_library(dh::bullet ALIAS PkgConfig::DH_BULLET)
add_library(dh::curl ALIAS PkgConfig::DH_CURL)
add_library(dh::sqlite ALIAS PkgConfig::DH_SQLITE)
add_library(dh::pqxx ALIAS PkgConfig::DH_PQXX)
add_library(dh::pq ALIAS PkgConfig::DH_PQ)
add_library(dh::httplib ALIAS PkgConfig::DH_HTTPLIB)

add_library(dh_glm INTERFACE)
target_compile_definitions(dh_glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
add_library(dh::glm ALIAS dh_glm)

add_library(dh_recast INTERFACE)
target_include_directories(dh_recast SYSTEM INTERFACE /usr/include/recastnavigation)
target_link_libraries(dh_recast INTERFACE Recast Detour DetourCrowd)
add_library(dh::recast ALIAS dh_recast)

add_library(dh_gl INTERFACE)
target_link_libraries(dh_gl INTERFACE PkgConfig::DH_EPOXY PkgConfig::DH_EGL)
add_library(dh::gl ALIAS dh_gl)

add_library(dh_stb INTERFACE)
target_include_directories(dh_stb SYSTEM INTERFACE /usr/include/stb)
target_link_libraries(dh_stb INTERFACE PkgConfig::DH_STB)
add_library(dh::stb ALIAS dh_stb)

add_library(dh_cli11 INTERFACE)
add_library(dh::cli11 ALIAS dh_cli11)

# Dear ImGui's SDL2 and OpenGL ES 3 backends ship as example sources in the package; dh::imgui is
# the core library plus those two, built here (not our code, so without our warning flags).
set(DH_IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends)
add_library(dh_imgui STATIC ${DH_IMGUI_BACKENDS}/imgui_impl_sdl.cpp ${DH_IMGUI_BACKENDS}/imgui_impl_opengl3.cpp)
target_include_directories(dh_imgui SYSTEM PUBLIC /usr/include/imgui /usr/include/imgui/backends)
target_compile_definitions(dh_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_link_libraries(dh_imgui PUBLIC PkgConfig::DH_IMGUI PkgConfig::DH_GLES SDL2::SDL2)
set_target_properties(dh_imgui PROPERTIES POSITION_INDEPENDENT_CODE ON)  # linked into the frontend module
add_library(dh::imgui ALIAS dh_imgui)
