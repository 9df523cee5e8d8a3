# Fails when a program names a library it must load only on first use (the help window's
# and printing's, which live in modules) among the libraries it needs at start.
#   cmake -DREADELF=readelf -DPROGRAMS="a;b" -P StartupLibraries.cmake
set(unwanted libQt6Help libQt6Sql libQt6PrintSupport)
set(failures 0)
foreach(program ${PROGRAMS})
    execute_process(COMMAND ${READELF} -d ${program}
        OUTPUT_VARIABLE dynamic RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0 OR NOT dynamic MATCHES "NEEDED")
        message(SEND_ERROR "${program}: readelf -d read no NEEDED entries: ${error}")
        math(EXPR failures "${failures} + 1")
        continue()
    endif()
    foreach(library ${unwanted})
        if(dynamic MATCHES "NEEDED[^\n]*\\[${library}\\.so")
            message(SEND_ERROR "${program} needs ${library} at start")
            math(EXPR failures "${failures} + 1")
        endif()
    endforeach()
endforeach()
if(failures EQUAL 0)
    list(LENGTH PROGRAMS count)
    message(STATUS "${count} programs start without ${unwanted}")
endif()
