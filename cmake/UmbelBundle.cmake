# SPDX-License-Identifier: GPL-3.0-or-later
# Assembles Umbel.app in the build tree: Info.plist, the brand icon, the executable and the
# helpers, then signs it (ad hoc, or as the maker when a key file is configured).
configure_file(${CMAKE_SOURCE_DIR}/resources/Info.plist.in ${UMBEL_BUNDLE_DIR}/Contents/Info.plist @ONLY)

set(UMBEL_BUNDLE_ICON ${UMBEL_BUNDLE_DIR}/Contents/Resources/AppIcon.icns)
add_custom_command(OUTPUT ${UMBEL_BUNDLE_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${UMBEL_BUNDLE_DIR}/Contents/Resources
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:umbel-brand-icon> ${UMBEL_BUNDLE_ICON}
  DEPENDS umbel-brand-icon
  COMMENT "Rendering the brand icon")

if(UMBEL_MAKER_KEY_FILE)
  set(UMBEL_SIGN_ARGS --force --sign ${UMBEL_MAKER_TEAM_ID} --key ${UMBEL_MAKER_KEY_FILE})
else()
  set(UMBEL_SIGN_ARGS --force --sign -)
endif()
set(UMBEL_BUNDLE_STAMP ${CMAKE_BINARY_DIR}/umbel-bundle.stamp)
add_custom_command(OUTPUT ${UMBEL_BUNDLE_STAMP}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:codesign> ${UMBEL_SIGN_ARGS} ${UMBEL_BUNDLE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${UMBEL_BUNDLE_STAMP}
  DEPENDS Umbel codesign iconutil open ${UMBEL_BUNDLE_ICON} ${UMBEL_BUNDLE_DIR}/Contents/Info.plist
  COMMENT "Signing Umbel.app")
add_custom_target(umbel_bundle ALL DEPENDS ${UMBEL_BUNDLE_STAMP})
