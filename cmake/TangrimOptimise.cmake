# tangrim_optimise_at_link_time(target)
# The import runs conversion, put and append once for every field or record,
# across fiximp_import and fiximp_table. In GCC Release builds both are
# optimised again at link time, which inlines that path (about a sixth fewer
# instructions per record); sanitizer and other builds keep ordinary linking.
function(tangrim_optimise_at_link_time target)
  if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "Release"
          AND NOT TANGRIM_SANITIZE))
    return()
  endif()
  include(CheckIPOSupported)
  check_ipo_supported(RESULT supported LANGUAGES CXX)
  if(supported)
    set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
endfunction()
