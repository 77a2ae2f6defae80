# Sources that belong to one system are named for it (FooLinux.cpp, FooWindows.cpp, and their
# tests FooLinuxTest.cpp, FooWindowsTest.cpp): keeps those of the system being built for.
function(tarnwell_keep_this_systems_sources list)
    if(WIN32)
        list(FILTER ${list} EXCLUDE REGEX "Linux(Test)?\\.cpp$")
    else()
        list(FILTER ${list} EXCLUDE REGEX "Windows(Test)?\\.cpp$")
    endif()
    set(${list} "${${list}}" PARENT_SCOPE)
endfunction()
