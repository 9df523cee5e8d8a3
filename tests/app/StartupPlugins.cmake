# Fails when the editor loads an image plugin before its first window is painted: every
# picture the first window needs is read as the PNG it is, so no plugin is asked what it is.
# The program runs on the offscreen platform with the dynamic loader listing what it loads.
#   cmake -DPROGRAM=quentaro-startbench -DHOME_DIR=dir -P StartupPlugins.cmake
file(REMOVE_RECURSE ${HOME_DIR})
file(MAKE_DIRECTORY ${HOME_DIR})
set(ENV{HOME} ${HOME_DIR})
set(ENV{XDG_CONFIG_HOME} ${HOME_DIR}/.config)
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{LD_DEBUG} files)
execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE marks ERROR_VARIABLE loads
    RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT marks MATCHES "\nshown ")
    message(FATAL_ERROR "${PROGRAM} did not paint its first window (exit ${status})")
endif()
# The platform plugin is loaded like any other: seeing it shows the list is complete.
if(NOT loads MATCHES "platforms/libqoffscreen")
    message(FATAL_ERROR "the dynamic loader listed no platform plugin: no list to check")
endif()
string(REGEX MATCHALL "plugins/imageformats/[^ \n]+" found "${loads}")
if(found)
    list(REMOVE_DUPLICATES found)
    message(FATAL_ERROR "${PROGRAM} loads image plugins before its first paint: ${found}")
endif()
message(STATUS "${PROGRAM} paints its first window with no image plugin loaded")
