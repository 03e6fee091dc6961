# Installs a shared library as a host would use it: library, public header,
# a CMake package (<Name>Config.cmake with the target <Name>::<target>) and a pkg-config file.
include(CMakePackageConfigHelpers)

# orvix_install_library(<target> PACKAGE <Name> HEADERS ... DESCRIPTION <text> [REQUIRES <pkg-config requires>])
function(orvix_install_library target)
    cmake_parse_arguments(L "" "PACKAGE;DESCRIPTION;REQUIRES" "HEADERS" ${ARGN})
    set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
    target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    install(TARGETS ${target} EXPORT ${L_PACKAGE}Targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${L_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
    install(EXPORT ${L_PACKAGE}Targets NAMESPACE ${L_PACKAGE}:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${L_PACKAGE})

    set(PACKAGE_NAME ${L_PACKAGE})
    configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/PackageConfig.cmake.in
        ${CMAKE_CURRENT_BINARY_DIR}/${L_PACKAGE}Config.cmake
        INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${L_PACKAGE})
    write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${L_PACKAGE}ConfigVersion.cmake
        VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${L_PACKAGE}Config.cmake
        ${CMAKE_CURRENT_BINARY_DIR}/${L_PACKAGE}ConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${L_PACKAGE})

    get_target_property(PC_LIBNAME ${target} OUTPUT_NAME)
    if(NOT PC_LIBNAME)
        set(PC_LIBNAME ${target})
    endif()
    set(PC_NAME ${L_PACKAGE})
    set(PC_DESCRIPTION "${L_DESCRIPTION}")
    set(PC_REQUIRES "${L_REQUIRES}")
    # The file names its prefix relative to itself, so an installed tree can be moved.
    string(REGEX REPLACE "[^/]+" ".." PC_PREFIX_FROM_PCDIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
    string(TOLOWER ${L_PACKAGE} pc_file)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/library.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${pc_file}.pc @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc_file}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
