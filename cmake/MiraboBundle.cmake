# Assembling input-manager bundles in the layout the loader reads and the installer copies:
#
#   <OUTPUT_DIR>/<BUNDLE_NAME>.bundle/
#     Contents/Info.plist            from INFO_PLIST, see below
#     Contents/Linux/<shared object> the SHARED_OBJECT target's file
#     Contents/Resources/...         a copy of RESOURCES_DIR
#
# mirabo_add_bundle(TARGET <name> SHARED_OBJECT <target> INFO_PLIST <file>
#                   [RESOURCES_DIR <dir>] [BUNDLE_NAME <name>] [OUTPUT_DIR <dir>]
#                   [DEPENDS <targets or files>...])
#
# TARGET names a new target, built by default, that assembles the bundle after the shared
# object (and anything in DEPENDS) is built, and again whenever a resource file changes.
# BUNDLE_NAME defaults to "Mirabo", OUTPUT_DIR to ${MIRABO_STAGE}, else
# ${CMAKE_BINARY_DIR}/stage. The bundle's folder is left in the target property
# MIRABO_BUNDLE_DIR and in the variable <TARGET>_BUNDLE_DIR of the caller.
#
# INFO_PLIST is configured with @ONLY: @MIRABO_BUNDLE_EXECUTABLE@ becomes the shared object's
# file name, @MIRABO_BUNDLE_NAME@ the bundle's name, and any other @VARIABLE@ the caller's
# value (PROJECT_VERSION, or values the caller sets before the call).
#
# Each assembly replaces what the bundle takes from its arguments, and only that: Contents/Linux
# always, Contents/Resources when RESOURCES_DIR is given (a caller that stages resources by
# other rules leaves it out and keeps them). Files that left RESOURCES_DIR disappear, and the
# shared object gets a new file rather than being rewritten in place, which would break
# applications that have the old one loaded.
include_guard(GLOBAL)

function(mirabo_add_bundle)
  cmake_parse_arguments(PARSE_ARGV 0 arg ""
    "TARGET;SHARED_OBJECT;INFO_PLIST;RESOURCES_DIR;BUNDLE_NAME;OUTPUT_DIR" "DEPENDS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "mirabo_add_bundle: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  foreach(required TARGET SHARED_OBJECT INFO_PLIST)
    if(NOT arg_${required})
      message(FATAL_ERROR "mirabo_add_bundle: ${required} is required")
    endif()
  endforeach()
  if(NOT TARGET ${arg_SHARED_OBJECT})
    message(FATAL_ERROR "mirabo_add_bundle: ${arg_SHARED_OBJECT} is not a target")
  endif()
  if(NOT arg_BUNDLE_NAME)
    set(arg_BUNDLE_NAME Mirabo)
  endif()
  if(NOT arg_OUTPUT_DIR)
    if(DEFINED MIRABO_STAGE)
      set(arg_OUTPUT_DIR ${MIRABO_STAGE})
    else()
      set(arg_OUTPUT_DIR ${CMAKE_BINARY_DIR}/stage)
    endif()
  endif()
  get_filename_component(plistSource ${arg_INFO_PLIST} ABSOLUTE)
  set(bundle ${arg_OUTPUT_DIR}/${arg_BUNDLE_NAME}.bundle)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}.dir)

  # @VARIABLE@ first, then generator expressions: the shared object's name is one.
  set(MIRABO_BUNDLE_EXECUTABLE "$<TARGET_FILE_NAME:${arg_SHARED_OBJECT}>")
  set(MIRABO_BUNDLE_NAME ${arg_BUNDLE_NAME})
  configure_file(${plistSource} ${work}/Info.plist.in @ONLY)
  file(GENERATE OUTPUT ${work}/Info.plist INPUT ${work}/Info.plist.in)

  set(resourceFiles)
  set(copyResources)
  if(arg_RESOURCES_DIR)
    get_filename_component(resources ${arg_RESOURCES_DIR} ABSOLUTE)
    if(NOT IS_DIRECTORY ${resources})
      message(FATAL_ERROR "mirabo_add_bundle: ${resources} is not a folder")
    endif()
    file(GLOB_RECURSE resourceFiles CONFIGURE_DEPENDS ${resources}/*)
    set(copyResources
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${bundle}/Contents/Resources
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${resources} ${bundle}/Contents/Resources)
  endif()

  # The bundle's own Info.plist is an output too, so a deleted stage is assembled again.
  set(stamp ${work}/assembled.stamp)
  add_custom_command(OUTPUT ${stamp} ${bundle}/Contents/Info.plist
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${bundle}/Contents/Linux
    COMMAND ${CMAKE_COMMAND} -E make_directory
            ${bundle}/Contents/Linux ${bundle}/Contents/Resources
    COMMAND ${CMAKE_COMMAND} -E copy ${work}/Info.plist ${bundle}/Contents/Info.plist
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${arg_SHARED_OBJECT}> ${bundle}/Contents/Linux/
    ${copyResources}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${arg_SHARED_OBJECT} ${work}/Info.plist ${resourceFiles} ${arg_DEPENDS}
    COMMENT "Assembling ${arg_BUNDLE_NAME}.bundle"
    VERBATIM)
  add_custom_target(${arg_TARGET} ALL DEPENDS ${stamp})
  set_target_properties(${arg_TARGET} PROPERTIES MIRABO_BUNDLE_DIR ${bundle})
  set(${arg_TARGET}_BUNDLE_DIR ${bundle} PARENT_SCOPE)
endfunction()
