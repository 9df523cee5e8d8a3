# The editor's Qt tests: one program per test file, each registered with CTest and run on
# the offscreen platform, on one 1920x1080 screen (offscreen-screen.json) as on a station's
# desktop, so the full window fits. Page and dialog tests (quentaro_widget_test) link the pages
# library only; tests of the main window and the program (quentaro_gui_test) link the app.
include_guard(GLOBAL)
find_package(Qt6 6.4 REQUIRED COMPONENTS Test)

add_library(quentaro_widget_test_support STATIC
    ${CMAKE_SOURCE_DIR}/tests/guisupport/GuiTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/guisupport/TestPage.cpp)
set_target_properties(quentaro_widget_test_support PROPERTIES AUTOMOC ON)
target_include_directories(quentaro_widget_test_support PUBLIC
    ${CMAKE_SOURCE_DIR}/tests/guisupport ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(quentaro_widget_test_support PUBLIC quentaro_pages Qt6::Test)
target_compile_definitions(quentaro_widget_test_support PRIVATE
    QUENTARO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")

add_library(quentaro_gui_test_support STATIC
    ${CMAKE_SOURCE_DIR}/tests/guisupport/AppTestSupport.cpp)
target_link_libraries(quentaro_gui_test_support PUBLIC quentaro_widget_test_support quentaro_gui)

function(quentaro_qt_test source support)
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${support})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        QUENTARO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        QUENTARO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    add_dependencies(${name} quentaro quentaro_help quentaro_helpmodule quentaro_printmodule
        quentaro-emulator quentaro-cli)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/guisupport/offscreen-screen.json;QT_QUICK_BACKEND=software"
        TIMEOUT 120)
endfunction()

function(quentaro_gui_test source)
    quentaro_qt_test(${source} quentaro_gui_test_support)
endfunction()

function(quentaro_widget_test source)
    quentaro_qt_test(${source} quentaro_widget_test_support)
endfunction()
