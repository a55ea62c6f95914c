# Helpers shared by the deliverables' CMake files.

# A Windows program: wWinMain/wmain entry and the 50 MiB stack reserve that
# every thread of the program inherits.
function(vyr3_executable target)
  target_link_options(${target} PRIVATE -municode -Wl,--stack,52428800)
endfunction()

# A library of the plug-in system: its one export keeps the undecorated name
# "GetServiceInstance" through the shared .def file, also in 32-bit builds.
function(vyr3_plugin_library target)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/shared/plugin/GetServiceInstance32.def)
  else()
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/shared/plugin/GetServiceInstance.def)
  endif()
endfunction()
