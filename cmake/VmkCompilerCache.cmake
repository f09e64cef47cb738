# Use ccache when it is installed. Precompiled headers need the sloppiness settings below, or
# ccache refuses to cache the files that use them.
find_program(VMK_CCACHE ccache)
if(VMK_CCACHE)
    set(VMK_CCACHE_LAUNCHER ${CMAKE_COMMAND} -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        ${VMK_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${VMK_CCACHE_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${VMK_CCACHE_LAUNCHER})
endif()
