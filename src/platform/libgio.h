// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/lazylibrary.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

// Exported by GLib since 2.60 for its own test isolation, but declared only in a private header.
extern "C" void g_set_user_dirs(const gchar *first_dir_type, ...) G_GNUC_NULL_TERMINATED;

/** The functions of GIO (and the GLib libraries it needs) that Umbel calls, each opening the
 *  library at the first call: a stack uses the Trash only when asked to. */
namespace LibGio {

LazyLibrary &library();

UMBEL_LAZY_FUNCTION(library(), g_app_launch_context_new)
UMBEL_LAZY_FUNCTION(library(), g_app_launch_context_setenv)
UMBEL_LAZY_FUNCTION(library(), g_app_launch_context_unsetenv)
UMBEL_LAZY_FUNCTION(library(), g_desktop_app_info_get_string)
UMBEL_LAZY_FUNCTION(library(), g_desktop_app_info_launch_uris_as_manager)
UMBEL_LAZY_FUNCTION(library(), g_desktop_app_info_new_from_filename)
UMBEL_LAZY_FUNCTION(library(), g_error_free)
UMBEL_LAZY_FUNCTION(library(), g_file_new_for_path)
UMBEL_LAZY_FUNCTION(library(), g_file_trash)
UMBEL_LAZY_FUNCTION(library(), g_filename_to_uri)
UMBEL_LAZY_FUNCTION(library(), g_find_program_in_path)
UMBEL_LAZY_FUNCTION(library(), g_free)
UMBEL_LAZY_FUNCTION(library(), g_get_home_dir)
UMBEL_LAZY_FUNCTION(library(), g_get_language_names)
UMBEL_LAZY_FUNCTION(library(), g_get_user_data_dir)
UMBEL_LAZY_FUNCTION(library(), g_key_file_free)
UMBEL_LAZY_FUNCTION(library(), g_key_file_get_boolean)
UMBEL_LAZY_FUNCTION(library(), g_key_file_get_start_group)
UMBEL_LAZY_FUNCTION(library(), g_key_file_get_string)
UMBEL_LAZY_FUNCTION(library(), g_key_file_get_string_list)
UMBEL_LAZY_FUNCTION(library(), g_key_file_has_key)
UMBEL_LAZY_FUNCTION(library(), g_key_file_load_from_data)
UMBEL_LAZY_FUNCTION(library(), g_key_file_new)
UMBEL_LAZY_FUNCTION(library(), g_list_append)
UMBEL_LAZY_FUNCTION(library(), g_list_free_full)
UMBEL_LAZY_FUNCTION(library(), g_object_unref)
UMBEL_LAZY_FUNCTION(library(), g_set_user_dirs)
UMBEL_LAZY_FUNCTION(library(), g_settings_get_strv)
UMBEL_LAZY_FUNCTION(library(), g_settings_new_full)
UMBEL_LAZY_FUNCTION(library(), g_settings_schema_get_key)
UMBEL_LAZY_FUNCTION(library(), g_settings_schema_has_key)
UMBEL_LAZY_FUNCTION(library(), g_settings_schema_key_get_value_type)
UMBEL_LAZY_FUNCTION(library(), g_settings_schema_key_unref)
UMBEL_LAZY_FUNCTION(library(), g_settings_schema_source_get_default)
UMBEL_LAZY_FUNCTION(library(), g_settings_schema_source_lookup)
UMBEL_LAZY_FUNCTION(library(), g_settings_schema_unref)
UMBEL_LAZY_FUNCTION(library(), g_settings_set_strv)
UMBEL_LAZY_FUNCTION(library(), g_settings_sync)
UMBEL_LAZY_FUNCTION(library(), g_shell_parse_argv)
UMBEL_LAZY_FUNCTION(library(), g_strfreev)
UMBEL_LAZY_FUNCTION(library(), g_variant_type_equal)

} // namespace LibGio
