#pragma once
// Spoken desktop commands -> `mac_action` records. Pure decision logic: it
// runs nothing on the computer; the app carries the records out.
//
// Entry points:
//   parse(text, contextApp)        one request -> ParseResult or nothing
//   parseKeys / parseTyping / parseNavigation (text, contextApp)
//   parseMacManager(lowerText)     the parts of parse, each on its own
//   resolveApp(spokenName)         fuzzy app name -> AppRef
//   exactApp(name)                 the same, never fuzzy
//   installedApps()                lower-case name -> installed app name
//   acceptedHost(url)              web-address check
//   existingUserFolders()          the XDG user folders this home has
// and the word tables in tables.h (APPS, APP_DISPLAY, APP_ALIASES, BROWSERS,
// BROWSER_NAMES, KEY_NAMES, COUNTS, TYPE_VERBS, FIELDS, SITES, APP_FOLDERS).
//
// Results turn into the JSON records with ParseResult::toJson() and
// MacAction::toJson().

#include "backend/mac_actions/app_resolution.h"
#include "backend/mac_actions/command_parser.h"
#include "backend/mac_actions/installed_apps.h"
#include "backend/mac_actions/key_presses.h"
#include "backend/mac_actions/mac_action.h"
#include "backend/mac_actions/mac_manager.h"
#include "backend/mac_actions/navigation.h"
#include "backend/mac_actions/tables.h"
#include "backend/mac_actions/typing.h"
#include "backend/mac_actions/user_folders.h"
#include "backend/mac_actions/web_address.h"
