# Embeds an application manifest in a Windows program: a resource script compiled by windres
# (RC language) with the manifest as resource 1 of type RT_MANIFEST (24). The manifest declares
# per-monitor DPI awareness (v2), long paths, the supported Windows versions and LEVEL as the
# requested execution level (asInvoker, highestAvailable).
function(tolvane_embed_manifest target level)
  if(NOT WIN32)
    return()
  endif()
  set(TOLVANE_MANIFEST_NAME ${target})
  set(TOLVANE_MANIFEST_LEVEL ${level})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/manifest_${target})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows_app.manifest.in ${dir}/${target}.manifest @ONLY)
  file(WRITE ${dir}/${target}.rc.in "1 24 \"${dir}/${target}.manifest\"\n")
  configure_file(${dir}/${target}.rc.in ${dir}/${target}.rc COPYONLY)
  set_source_files_properties(${dir}/${target}.rc PROPERTIES OBJECT_DEPENDS ${dir}/${target}.manifest)
  target_sources(${target} PRIVATE ${dir}/${target}.rc)
endfunction()
