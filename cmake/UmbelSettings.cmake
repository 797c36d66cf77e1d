# SPDX-License-Identifier: GPL-3.0-or-later
# One place for the language level, warnings and Qt's strict defines; every target links it.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_AUTOMOC ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

add_library(umbel_settings INTERFACE)
# Clang turns coroutines on with C++20 by itself and knows no -fcoroutines.
target_compile_options(umbel_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wold-style-cast $<$<CXX_COMPILER_ID:GNU>:-fcoroutines>)
if(UMBEL_WERROR)
  target_compile_options(umbel_settings INTERFACE -Werror)
endif()
target_compile_definitions(umbel_settings INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_NO_KEYWORDS)
if(UMBEL_SANITIZE)
  target_compile_options(umbel_settings INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(umbel_settings INTERFACE -fsanitize=address,undefined)
endif()
# Optimised builds leave out what nothing calls: a smaller program, and fewer of its pages mapped
# in by a running stack.
set(umbel_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
target_compile_options(umbel_settings INTERFACE $<${umbel_optimised}:-ffunction-sections -fdata-sections>)
target_link_options(umbel_settings INTERFACE $<${umbel_optimised}:LINKER:--gc-sections,-O1,--as-needed>)
