# SDL2 for the SDL backend, as the one target Vexil::SDL2.
#
# By default SDL2 is built here, static, from Debian's source of the same version as
# libsdl2-dev, with only what the backend uses: X11 video (XRandR for the display
# bounds), the off-screen and dummy video drivers, and ALSA, PulseAudio (both loaded
# only when sound starts), disk and dummy audio. No D-Bus, IBus, Wayland, OpenGL,
# joystick or renderer code, so the program maps far fewer libraries at start.
# The build lives in <build>/_deps and is reused by later builds of the same folder.
# cmake/sdl2-intern-atoms.patch is applied to the source first (start-up round trips).
#
# -DVEXIL_SYSTEM_SDL=ON links the system's shared libsdl2-dev through pkg-config instead;
# it is also what happens, with a warning, when the source cannot be had.

option(VEXIL_SYSTEM_SDL "Link the system's shared SDL2 (libsdl2-dev) instead of building it" OFF)
set(VEXIL_SDL_SOURCE "" CACHE STRING
    "Path or URL of the SDL2 source tarball (default: the Debian archive that apt uses)")

set(VX_SDL_TARBALL libsdl2_2.26.5+dfsg.orig.tar.gz)
set(VX_SDL_SHA256 b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3)
set(VX_SDL_ARCHIVE_PATH pool/main/libs/libsdl2/${VX_SDL_TARBALL})
set(VX_SDL_DIR ${CMAKE_BINARY_DIR}/_deps/sdl2)

# Places to get the tarball from: the cache variable when set, else each Debian archive in
# apt's sources (the machine's own mirror choice).
function(vx_sdl_source_candidates out)
  if(VEXIL_SDL_SOURCE)
    set(${out} "${VEXIL_SDL_SOURCE}" PARENT_SCOPE)
    return()
  endif()
  set(candidates "")
  find_program(VX_APT_GET apt-get)
  if(VX_APT_GET)
    execute_process(COMMAND ${VX_APT_GET} indextargets --format "$(REPO_URI)"
      OUTPUT_VARIABLE uris ERROR_QUIET RESULT_VARIABLE rc)
    if(rc EQUAL 0)
      string(REPLACE "\n" ";" uris "${uris}")
      list(REMOVE_DUPLICATES uris)
      foreach(uri ${uris})
        if(uri MATCHES "^(https?|ftp|file):")
          string(REGEX REPLACE "/+$" "" uri "${uri}")
          list(APPEND candidates "${uri}/${VX_SDL_ARCHIVE_PATH}")
        endif()
      endforeach()
    endif()
  endif()
  set(${out} "${candidates}" PARENT_SCOPE)
endfunction()

# Sets `out` to the verified tarball in the build folder, or to "" (with the reasons in
# `why`) when no candidate gave a file with the expected SHA-256.
function(vx_fetch_sdl_source out why)
  set(dest ${VX_SDL_DIR}/${VX_SDL_TARBALL})
  if(EXISTS ${dest})
    file(SHA256 ${dest} hash)
    if(hash STREQUAL VX_SDL_SHA256)
      set(${out} ${dest} PARENT_SCOPE)
      return()
    endif()
    file(REMOVE ${dest})
  endif()
  vx_sdl_source_candidates(candidates)
  if(NOT candidates)
    set(${why} "no source given (VEXIL_SDL_SOURCE) and no Debian archive in apt's sources" PARENT_SCOPE)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  set(reasons "")
  set(part ${dest}.part)
  foreach(candidate ${candidates})
    file(REMOVE ${part})
    if(EXISTS "${candidate}")
      execute_process(COMMAND ${CMAKE_COMMAND} -E copy "${candidate}" ${part}
        RESULT_VARIABLE copied ERROR_VARIABLE error)
      if(NOT copied EQUAL 0)
        list(APPEND reasons "${candidate}: ${error}")
        continue()
      endif()
    elseif(NOT candidate MATCHES "^[a-z]+://")
      list(APPEND reasons "${candidate}: no such file")
      continue()
    else()
      message(STATUS "Downloading ${candidate}")
      file(DOWNLOAD "${candidate}" ${part} STATUS status TIMEOUT 300 INACTIVITY_TIMEOUT 30)
      list(GET status 0 code)
      if(NOT code EQUAL 0)
        list(GET status 1 message)
        list(APPEND reasons "${candidate}: ${message}")
        continue()
      endif()
    endif()
    file(SHA256 ${part} hash)
    if(NOT hash STREQUAL VX_SDL_SHA256)
      list(APPEND reasons "${candidate}: SHA-256 ${hash}, expected ${VX_SDL_SHA256}")
      continue()
    endif()
    file(RENAME ${part} ${dest})
    set(${out} ${dest} PARENT_SCOPE)
    return()
  endforeach()
  file(REMOVE ${part})
  string(REPLACE ";" "\n  " reasons "${reasons}")
  set(${why} "${reasons}" PARENT_SCOPE)
  set(${out} "" PARENT_SCOPE)
endfunction()

# What the lean build needs at build time: the X11 headers it links, and the ALSA and
# PulseAudio headers of the drivers it loads at run time.
function(vx_sdl_build_prerequisites out)
  find_package(X11 QUIET)
  find_path(VX_ALSA_INCLUDE alsa/asoundlib.h)
  find_path(VX_PULSE_INCLUDE pulse/pulseaudio.h)
  set(missing "")
  foreach(what X11_X11_INCLUDE_PATH X11_Xext_INCLUDE_PATH X11_Xrandr_INCLUDE_PATH
          VX_ALSA_INCLUDE VX_PULSE_INCLUDE)
    if(NOT ${what})
      list(APPEND missing ${what})
    endif()
  endforeach()
  foreach(lib X11 Xext Xrandr)
    if(NOT TARGET X11::${lib})
      list(APPEND missing lib${lib})
    endif()
  endforeach()
  set(${out} "${missing}" PARENT_SCOPE)
endfunction()

function(vx_use_system_sdl)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET GLOBAL sdl2)
  add_library(Vexil::SDL2 INTERFACE IMPORTED GLOBAL)
  set_target_properties(Vexil::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES PkgConfig::SDL2)
  message(STATUS "SDL2: the system's shared library ${SDL2_VERSION}")
endfunction()

function(vx_build_lean_sdl tarball)
  include(ExternalProject)
  set(build_dir ${VX_SDL_DIR}/build)
  set(config release)
  set(timestamps "")
  if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.24)
    set(timestamps DOWNLOAD_EXTRACT_TIMESTAMP TRUE)
  endif()
  ExternalProject_Add(sdl2_lean
    URL ${tarball}
    URL_HASH SHA256=${VX_SDL_SHA256}
    ${timestamps}
    PREFIX ${VX_SDL_DIR}
    SOURCE_DIR ${VX_SDL_DIR}/source
    BINARY_DIR ${build_dir}
    # Start-up: the X11 driver's atoms in one request (see the patch's header).
    PATCH_COMMAND ${CMAKE_COMMAND} "-DPATCHES=${CMAKE_SOURCE_DIR}/cmake/sdl2-intern-atoms.patch"
      -P ${CMAKE_SOURCE_DIR}/cmake/sdl2-patch.cmake
    CMAKE_ARGS
      -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
      "-DCMAKE_C_FLAGS=${CMAKE_C_FLAGS}"
      -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=ON -DSDL_TEST=OFF
      -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_INSTALL=ON -DSDL2_DISABLE_UNINSTALL=ON
      -DSDL_CCACHE=OFF -DSDL_RPATH=OFF
      # Subsystems the backend does not use.
      -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
      -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF
      # No session bus or input-method daemons at start-up.
      -DSDL_DBUS=OFF -DSDL_IBUS=OFF -DSDL_FCITX=OFF
      # Video: X11 linked directly, XRandR for display bounds; off-screen for tests.
      -DSDL_X11=ON -DSDL_X11_SHARED=OFF -DSDL_X11_XRANDR=ON -DSDL_X11_XCURSOR=OFF
      -DSDL_X11_XDBE=OFF -DSDL_X11_XINPUT=OFF -DSDL_X11_XFIXES=OFF -DSDL_X11_XSCRNSAVER=OFF
      -DSDL_X11_XSHAPE=OFF -DSDL_X11_XVM=OFF -DSDL_OFFSCREEN=ON -DSDL_DUMMYVIDEO=ON
      -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF
      -DSDL_RPI=OFF -DSDL_VIVANTE=OFF -DSDL_DIRECTFB=OFF
      # Audio: PulseAudio and ALSA loaded when a device opens; disk and dummy for tests.
      -DSDL_PULSEAUDIO=ON -DSDL_PULSEAUDIO_SHARED=ON -DSDL_ALSA=ON -DSDL_ALSA_SHARED=ON
      -DSDL_DISKAUDIO=ON -DSDL_DUMMYAUDIO=ON
      -DSDL_PIPEWIRE=OFF -DSDL_JACK=OFF -DSDL_ESD=OFF -DSDL_ARTS=OFF -DSDL_NAS=OFF
      -DSDL_SNDIO=OFF -DSDL_OSS=OFF -DSDL_FUSIONSOUND=OFF -DSDL_LIBSAMPLERATE=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target SDL2-static
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${build_dir}/libSDL2.a
    LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON)

  # The build writes its headers there; they must exist before it runs.
  set(includes ${build_dir}/include ${build_dir}/include-config-${config})
  file(MAKE_DIRECTORY ${includes})
  add_library(Vexil::SDL2 STATIC IMPORTED GLOBAL)
  set_target_properties(Vexil::SDL2 PROPERTIES
    IMPORTED_LOCATION ${build_dir}/libSDL2.a
    INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_COMPILE_DEFINITIONS _REENTRANT
    INTERFACE_LINK_LIBRARIES "X11::X11;X11::Xext;X11::Xrandr;${CMAKE_DL_LIBS};Threads::Threads;m;rt")
  add_dependencies(Vexil::SDL2 sdl2_lean)
  message(STATUS "SDL2: lean static build from ${tarball}")
endfunction()

if(NOT VEXIL_SYSTEM_SDL)
  vx_sdl_build_prerequisites(missing)
  if(missing)
    message(WARNING "SDL2: cannot build the lean static SDL2 (missing: ${missing}; "
                    "tools/setup-deps.sh installs them); using the system's libsdl2-dev.")
    set(VEXIL_SYSTEM_SDL ON)
  else()
    vx_fetch_sdl_source(VX_SDL_TARBALL_PATH why)
    if(NOT VX_SDL_TARBALL_PATH)
      message(WARNING "SDL2: could not get ${VX_SDL_TARBALL} with SHA-256 ${VX_SDL_SHA256}:\n  "
                      "${why}\nUsing the system's libsdl2-dev instead "
                      "(set VEXIL_SDL_SOURCE to a local copy to build the lean SDL2).")
      set(VEXIL_SYSTEM_SDL ON)
    endif()
  endif()
endif()

if(VEXIL_SYSTEM_SDL)
  vx_use_system_sdl()
else()
  vx_build_lean_sdl(${VX_SDL_TARBALL_PATH})
endif()
