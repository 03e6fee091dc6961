# The Windows build of liborvix (included by CMakeLists.txt, after the arithmetic and the logger):
# registry, orientation, IPD, projection, monitors and displays, and the tracking bridge. It has no
# outputs yet: the render entry points exist and answer that rendering is not part of this build
# (render/outputs_unavailable.cpp, render/warp/gl_warping_export_unavailable.cpp).

# Every part of the runtime sees its exports as dllexport; hosts see them as dllimport.
target_compile_definitions(orvix_internal INTERFACE ORVIX_BUILDING_LIBRARY)

add_subdirectory(display)

# Files other work adds to the core and the exports, taken when present.
set(orvix_windows_optional_core)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/directmode/direct_mode_driver.cpp)
    list(APPEND orvix_windows_optional_core directmode/direct_mode_driver.cpp)
endif()
set(orvix_windows_optional_exports)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/directmode/direct_mode_exports.cpp)
    list(APPEND orvix_windows_optional_exports directmode/direct_mode_exports.cpp)
endif()

add_library(orvix_core STATIC
    api/errors.cpp
    api/registry.cpp
    api/headsets.cpp
    api/headset_fill.cpp
    api/reconnect.cpp
    api/connection_notifications.cpp
    api/panel_displays.cpp
    orientation/orientation.cpp
    orientation/imu_notification.cpp
    ipd/ipd.cpp
    ipd/ipd_notification.cpp
    projection/projection.cpp
    directmode/direct_mode.cpp
    render/render_state.cpp
    ${orvix_windows_optional_core})
target_link_libraries(orvix_core
    PUBLIC orvix_internal orvix_log orvix_math Tethra::Tethra Threads::Threads
    PRIVATE orvix_display_logic platform_dmdriver)
target_compile_definitions(orvix_core PRIVATE ORVIX_HAVE_DISPLAY_LAYER)
orvix_strict(orvix_core)

add_subdirectory(tracking)

add_library(orvix SHARED
    api/frame_exports.cpp
    api/hmd_class.cpp
    api/message_box_exports.cpp
    orientation/orientation_exports.cpp
    ipd/ipd_exports.cpp
    projection/projection_exports.cpp
    render/output_exports.cpp
    render/render_switch_exports.cpp
    render/outputs_unavailable.cpp
    render/warp/warp_exports.cpp
    render/warp/shader_texts.cpp
    render/warp/gl_warping_export_unavailable.cpp
    render/d3d11_exports_unavailable.cpp
    ${orvix_windows_optional_exports})
add_library(orvix::orvix ALIAS orvix)
target_link_libraries(orvix PUBLIC $<BUILD_INTERFACE:headers::orvix>)
target_link_libraries(orvix PRIVATE
    orvix_core orvix_tracking orvix_tracking_exports orvix_display platform_msgbox Threads::Threads)
orvix_shared_library(orvix)
# The second export names are aliases; GCC finds their targets cannot throw and warns that the
# aliases do not say so, which changes nothing for a C caller.
target_compile_options(orvix PRIVATE -Wno-missing-attributes)
orvix_install_library(orvix PACKAGE orvix HEADERS ${PROJECT_SOURCE_DIR}/include/orvix.h
    ${PROJECT_SOURCE_DIR}/include/orvix_display.h ${PROJECT_SOURCE_DIR}/include/orvix_render.h
    DESCRIPTION "Headset runtime: registry, orientation, IPD and projection")

# The arithmetic's tests run as a Windows program; the others need ptys and X servers.
orvix_add_test(orvix_math_test SOURCES tests/math_test.cpp LIBS orvix_math LABELS unit)
if(ORVIX_BUILD_TESTS)
    add_executable(orvix_c_host_exit_test tests/c_host_exit_test.c)
    target_link_libraries(orvix_c_host_exit_test PRIVATE orvix::orvix)
    orvix_strict(orvix_c_host_exit_test)
    add_test(NAME orvix_c_host_exit_test COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:orvix_c_host_exit_test>)
    set_tests_properties(orvix_c_host_exit_test PROPERTIES LABELS unit TIMEOUT 30 ENVIRONMENT "TETHRA_PORTS=")
endif()

# Every function the public headers declare is exported, also those added for Linux first.
if(ORVIX_BUILD_TESTS)
    file(GLOB orvix_public_headers ${PROJECT_SOURCE_DIR}/include/orvix.h ${PROJECT_SOURCE_DIR}/include/orvix_*.h)
    list(FILTER orvix_public_headers EXCLUDE REGEX "orvix_gfx\\.h$")
    add_test(NAME orvix_dll_exports_test COMMAND bash ${PROJECT_SOURCE_DIR}/tools/wine/check-exports.sh
        $<TARGET_FILE:orvix> ORVIX_API ${orvix_public_headers})
    set_tests_properties(orvix_dll_exports_test PROPERTIES LABELS unit TIMEOUT 60)
endif()
