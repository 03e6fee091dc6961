# Pieces the Windows cross build takes from the build machine instead of a target sysroot.

# nlohmann_json is header-only: a copy of its headers, so the host's /usr/include never reaches
# the cross compiler's include path.
set(ORVIX_CROSS_JSON ${PROJECT_BINARY_DIR}/cross-include)
file(COPY /usr/include/nlohmann DESTINATION ${ORVIX_CROSS_JSON})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ORVIX_CROSS_JSON})
set(nlohmann_json_DIR /usr/share/cmake/nlohmann_json CACHE PATH "" FORCE)

# GoogleTest built for the target from Debian's source package.
if(ORVIX_BUILD_TESTS)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    # Its project defines the GTest:: targets the tests link.
    add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# Programs and DLLs in one folder, as Windows finds a program's DLLs beside it.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
