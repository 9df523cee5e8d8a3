cmake_minimum_required(VERSION 3.25)
# Runs the data builder with ARGS (where <work> stands for a fresh work directory) and
# compares each of FILES, built under WORK, with the committed file under COMMITTED.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "<work>" "${WORK}" args "${ARGS}")
execute_process(COMMAND ${BUILDER} ${args} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "quentaro-databuild ${args} failed (${result})")
endif()
set(stale "")
foreach(file IN LISTS FILES)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
        ${WORK}/${file} ${COMMITTED}/${file} RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        list(APPEND stale ${file})
    endif()
endforeach()
if(stale)
    message(FATAL_ERROR "committed files differ from what their sources build: ${stale}\n"
        "Rebuild them with: cmake --build build --target data-files")
endif()
list(LENGTH FILES count)
message(STATUS "${count} files match their sources")
