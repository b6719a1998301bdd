# What the packages ship, built optimised, takes Debian's hardening flags
# from dpkg-buildflags (fortified libc calls, stack protector, read-only
# relocations bound at start), as a package built in Debian's archive would
# have them. The build type keeps its own optimisation and debug flags; the
# sanitizer and fuzz builds stay as they are, since fortification needs
# optimisation and gets in the sanitizers' way; and the tests' own code is
# left alone.
option(LUMENFOLD_HARDEN "Harden optimised builds with dpkg-buildflags' flags" ON)

# Every target that the given folders (not their subfolders) define.
function(lumenfold_harden_folders)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  if(NOT LUMENFOLD_HARDEN OR NOT DPKG_BUILDFLAGS OR LUMENFOLD_SANITIZE OR LUMENFOLD_FUZZ
     OR NOT build_type MATCHES "^(RELEASE|RELWITHDEBINFO|MINSIZEREL)$")
    return()
  endif()
  # Run in the source folder, so that -ffile-prefix-map writes the paths
  # in the binaries relative to it, wherever the tree is checked out.
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O.*)$")
    set(${kind} ${flags})
  endforeach()
  message(STATUS "Hardening flags: ${CPPFLAGS} ${CXXFLAGS} ${LDFLAGS}")
  foreach(folder IN LISTS ARGN)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        target_compile_options(${target} PRIVATE ${CPPFLAGS} ${CXXFLAGS})
        target_link_options(${target} PRIVATE ${LDFLAGS})
      endif()
    endforeach()
  endforeach()
endfunction()
