# One CMake target per public header. Each header is copied into a build-tree folder of its own, and
# an INTERFACE target carries that folder and the header targets it includes: code that links
# headers::orvix sees orvix.h and what orvix.h includes, and no other public header. Nothing puts
# the whole include/ folder on an include path.

# orvix_public_header(<name> FILE <source> [AS <file name>] [USES <header name>...])
# Makes headers::<name>; AS renames the copy (the installed name), USES the headers it includes.
function(orvix_public_header name)
    cmake_parse_arguments(H "" "FILE;AS" "USES" ${ARGN})
    if(NOT H_AS)
        get_filename_component(H_AS ${H_FILE} NAME)
    endif()
    set(folder ${PROJECT_BINARY_DIR}/public-headers/${name})
    # Copied at configure time; CMake configures again when the source changes.
    configure_file(${H_FILE} ${folder}/${H_AS} COPYONLY)
    add_library(orvix_header_${name} INTERFACE)
    target_include_directories(orvix_header_${name} INTERFACE $<BUILD_INTERFACE:${folder}>)
    foreach(used IN LISTS H_USES)
        target_link_libraries(orvix_header_${name} INTERFACE headers::${used})
    endforeach()
    set_target_properties(orvix_header_${name} PROPERTIES ORVIX_HEADER_FILE ${folder}/${H_AS})
    add_library(headers::${name} ALIAS orvix_header_${name})
endfunction()

# orvix_public_header_files(<variable> <header name>...): the staged files, for install(FILES).
function(orvix_public_header_files variable)
    set(files)
    foreach(name IN LISTS ARGN)
        get_target_property(file orvix_header_${name} ORVIX_HEADER_FILE)
        list(APPEND files ${file})
    endforeach()
    set(${variable} ${files} PARENT_SCOPE)
endfunction()
