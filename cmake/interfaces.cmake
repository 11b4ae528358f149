# Makes three files from the IDL:
#   fixtara.h, fixtara.tlb    for hosts, beside the DLL
#   typelib/interfaces.h      for our own code: fixtara.h, and the base of each interface for QueryInterface

set(idl_folder ${PROJECT_SOURCE_DIR}/src/server/typelib)
file(GLOB idl_files CONFIGURE_DEPENDS ${idl_folder}/*.idl)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${idl_files})

math(EXPR bits "${CMAKE_SIZEOF_VOID_P} * 8")
set(widl ${FIXTARA_CPU}-w64-mingw32-widl --win${bits} -I${idl_folder} -I/usr/include/wine/wine/windows
    -L/usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/wine/${CMAKE_HOST_SYSTEM_PROCESSOR}-windows)
add_custom_command(
    OUTPUT fixtara.h fixtara.tlb
    COMMAND ${widl} -h -o fixtara.h ${idl_folder}/fixtara.idl
    COMMAND ${widl} -t -o fixtara.tlb ${idl_folder}/fixtara.idl
    DEPENDS ${idl_files})
add_custom_target(typelib DEPENDS fixtara.h fixtara.tlb)

set(bases "")
foreach(idl_file IN LISTS idl_files)
    file(STRINGS ${idl_file} declarations REGEX "^interface [A-Za-z0-9]+ : ")
    foreach(declaration IN LISTS declarations)
        string(REGEX MATCH "interface (.+) : (.+)" _ ${declaration})
        string(APPEND bases "template <> struct BaseOf<${CMAKE_MATCH_1}> { using Type = ${CMAKE_MATCH_2}; };\n")
    endforeach()
endforeach()
file(CONFIGURE OUTPUT typelib/interfaces.h CONTENT [[
// Made by cmake/interfaces.cmake from the IDL.
#pragma once
#include "com/implements.h"
#include "fixtara.h"
namespace fixtara {
${bases}}
]])
