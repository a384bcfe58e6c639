// The host's side on Linux: libxkbcommon compiles the layout from xkeyboard-config (or takes the
// X session's keymap), and the locale's compose table turns dead keys into characters, as the
// desktop's input methods do.

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "typing/host_layout.h"
#include "typing/key_table.h"
#include "typing/layout_name.h"

namespace typing {

namespace {

// The input layer's codes are XKB's keycodes less 8.
constexpr xkb_keycode_t kEvdevOffset = 8;
constexpr const char* kKeyboardFile = "/etc/default/keyboard";

// The libxkbcommon objects are reference counted, and a keymap, table or state holds its own
// reference to what it was made from. Each deleter gives back just the one reference its pointer
// owns, so the order in which the pointers are destroyed does not matter.
struct ContextFree {
  void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapFree {
  void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct ComposeTableFree {
  void operator()(xkb_compose_table* table) const { xkb_compose_table_unref(table); }
};
struct StateFree {
  void operator()(xkb_state* state) const { xkb_state_unref(state); }
};
struct ComposeStateFree {
  void operator()(xkb_compose_state* state) const { xkb_compose_state_unref(state); }
};
using Context = std::unique_ptr<xkb_context, ContextFree>;
using Keymap = std::unique_ptr<xkb_keymap, KeymapFree>;
using ComposeTable = std::unique_ptr<xkb_compose_table, ComposeTableFree>;

// The names of the layouts are ours to read from the environment, in the order the host keeps
// them; libxkbcommon's own reading of XKB_DEFAULT_* is switched off. Its messages about a
// layout it cannot find are not for the operator, who gets ours.
Context NewContext() {
  // May be null when the library cannot create a context; callers test for that before they
  // compile or search anything.
  Context context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
  if (context) xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
  return context;
}

// Null for a variable that is set but empty as well as for an unset one, so that an empty LC_ALL
// lets LC_CTYPE or LANG decide, as the locale rules have it.
const char* EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// The compose table of the locale the host's programs run in, as libxkbcommon's documentation
// has clients choose it; the plain C locale's table where the locale has none.
ComposeTable LocaleComposeTable(xkb_context* context) {
  const char* locale = EnvironmentText("LC_ALL");
  if (locale == nullptr) locale = EnvironmentText("LC_CTYPE");
  if (locale == nullptr) locale = EnvironmentText("LANG");
  if (locale == nullptr) locale = "C";
  ComposeTable table(
      xkb_compose_table_new_from_locale(context, locale, XKB_COMPOSE_COMPILE_NO_FLAGS));
  // The result may still be null when the C locale has no table either. XkbLayout then types
  // without composing, and a dead key comes out as Nothing instead of DeadKey.
  if (!table) {
    table.reset(xkb_compose_table_new_from_locale(context, "C", XKB_COMPOSE_COMPILE_NO_FLAGS));
  }
  return table;
}

// The lead byte tells how many continuation bytes follow and its mask keeps the payload bits. For
// C3 A9, 0xC3 & 0x1F is 3 and (3 << 6) | 0x29 gives U+00E9. Text must end in a NUL.
std::u32string Utf8ToCodePoints(const char* text) {
  std::u32string points;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  while (*bytes != 0) {
    char32_t point = *bytes;
    int more = 0;
    if (point >= 0xF0) {
      point &= 0x07;
      more = 3;
    } else if (point >= 0xE0) {
      point &= 0x0F;
      more = 2;
    } else if (point >= 0xC0) {
      point &= 0x1F;
      more = 1;
    }
    ++bytes;
    // A sequence cut short ends at the first byte that is not a continuation byte. The terminating
    // NUL is such a byte, so the loop cannot run past the end of the text.
    for (; more > 0 && (*bytes & 0xC0) == 0x80; --more, ++bytes)
      point = (point << 6) | (*bytes & 0x3F);
    points.push_back(point);
  }
  return points;
}

// Keeps what stays the same between calls: the keymap, the compose table and the group of the
// keymap to type in. Whatever changes while typing lives in objects local to Type, so one call
// leaves nothing behind for the next.
class XkbLayout : public HostLayout {
 public:
  // Members are initialised in the order they are declared, so context_ has to stay declared
  // before compose_. The table is made from context_ because the parameter has been moved from by
  // then.
  XkbLayout(std::string name, Context context, Keymap keymap, xkb_layout_index_t group)
      : name_(std::move(name)),
        context_(std::move(context)),
        keymap_(std::move(keymap)),
        compose_(LocaleComposeTable(context_.get())),
        group_(group) {}

  const std::string& Name() const override { return name_; }

  std::vector<TypedKey> Type(std::span<const KeyPress> presses) override {
    const std::unique_ptr<xkb_state, StateFree> state(xkb_state_new(keymap_.get()));
    // The last argument is the locked group, which stays in force through the key updates that
    // follow. Without it a session using its second layout would be typed in group 0.
    xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, group_);
    std::unique_ptr<xkb_compose_state, ComposeStateFree> compose;
    if (compose_) {
      compose.reset(xkb_compose_state_new(compose_.get(), XKB_COMPOSE_STATE_NO_FLAGS));
    }
    std::vector<TypedKey> typed;
    typed.reserve(presses.size());
    // The modifiers go down before the key is read and come up after it, so none is held into the
    // next press. The key state and the compose state do last over the whole run: Caps Lock acts
    // on later presses, and a dead key waits for the one after it.
    for (const KeyPress& press : presses) {
      Modifiers(*state, press.modifiers, XKB_KEY_DOWN);
      typed.push_back(Press(*state, compose.get(), press.usage));
      Modifiers(*state, press.modifiers, XKB_KEY_UP);
    }
    return typed;
  }

 private:
  // Bit n of the byte stands for usage kFirstModifierUsage + n, so 0x22 presses the modifiers of
  // bits 1 and 5. The lookup result is used unchecked, which requires the key table to have a row
  // for all eight usages.
  static void Modifiers(xkb_state& state, std::uint8_t modifiers, xkb_key_direction direction) {
    for (int bit = 0; bit < 8; ++bit) {
      if ((modifiers & (1u << bit)) == 0) continue;
      const std::optional<KeyRow> key =
          KeyOfUsage(static_cast<std::uint8_t>(kFirstModifierUsage + bit));
      xkb_state_update_key(&state, key->evdev + kEvdevOffset, direction);
    }
  }

  TypedKey Press(xkb_state& state, xkb_compose_state* compose, std::uint8_t usage) const {
    const std::optional<KeyRow> key = KeyOfUsage(usage);
    if (!key) return {{}, KeyEffect::NoSuchKey};
    const xkb_keycode_t code = key->evdev + kEvdevOffset;
    // The table may know a key that this keymap gives no symbols in any group; that counts as a
    // missing key too.
    if (xkb_keymap_num_layouts_for_key(keymap_.get(), code) == 0) {
      return {{}, KeyEffect::NoSuchKey};
    }
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(&state, code);
    // The character is read before the key's own press is applied, because a key's symbol depends
    // on the state before it goes down. The down and up afterwards let locking and latching keys
    // change what later presses type.
    TypedKey typed = Character(state, compose, code, symbol);
    xkb_state_update_key(&state, code, XKB_KEY_DOWN);
    xkb_state_update_key(&state, code, XKB_KEY_UP);
    return typed;
  }

  static TypedKey Character(xkb_state& state, xkb_compose_state* compose, xkb_keycode_t code,
                            xkb_keysym_t symbol) {
    // A key without a single symbol is kept away from the compose state, since feeding it would
    // break off a pending dead key sequence.
    if (compose != nullptr && symbol != XKB_KEY_NoSymbol) {
      xkb_compose_state_feed(compose, symbol);
      switch (xkb_compose_state_get_status(compose)) {
        case XKB_COMPOSE_COMPOSING:
          return {{}, KeyEffect::DeadKey};
        // The text has to be fetched before the reset, which discards it. A dead acute followed by
        // e returns DeadKey for the first press and Composed with U+00E9 for the second.
        case XKB_COMPOSE_COMPOSED: {
          char text[64];
          xkb_compose_state_get_utf8(compose, text, sizeof text);
          xkb_compose_state_reset(compose);
          return {Utf8ToCodePoints(text), KeyEffect::Composed};
        }
        case XKB_COMPOSE_CANCELLED:
          // The toolkits' input methods drop the key that broke the sequence.
          xkb_compose_state_reset(compose);
          return {{}, KeyEffect::NotCombined};
        // The symbol belongs to no sequence, so the key types its ordinary character below.
        case XKB_COMPOSE_NOTHING:
          break;
      }
    }
    // Asking the state rather than converting the symbol applies Caps Lock and Control as well:
    // Ctrl with c gives U+0003, reported as Typed. Zero means that the key has no character.
    const std::uint32_t character = xkb_state_key_get_utf32(&state, code);
    if (character == 0) return {{}, KeyEffect::Nothing};
    return {std::u32string(1, static_cast<char32_t>(character)), KeyEffect::Typed};
  }

  std::string name_;
  Context context_;
  Keymap keymap_;
  ComposeTable compose_;
  xkb_layout_index_t group_;
};

// The rule names only borrow the strings of `name`, which must outlive the call. The evdev rules
// match the keycodes made with kEvdevOffset. Empty options ask for none, where a null pointer
// would ask for the library's default. Null when the layout does not compile.
Keymap CompileLayout(xkb_context* context, const LayoutName& name) {
  xkb_rule_names names{};
  names.rules = "evdev";
  names.model = "pc105";
  names.layout = name.layout.c_str();
  names.variant = name.variant.c_str();
  names.options = "";
  return Keymap(xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

OpenedLayout OpenNamed(const LayoutName& name, LayoutSource source) {
  OpenedLayout opened;
  opened.source = source;
  opened.name = name.Text();
  Context context = NewContext();
  Keymap keymap = context ? CompileLayout(context.get(), name) : Keymap();
  if (!keymap) {
    // A host whose "us" does not compile either has no layouts to compile.
    const bool anyLayout = context && CompileLayout(context.get(), {"us", ""}) != nullptr;
    // With an unknown "zz", "us" still compiles and the answer is Unknown. When "us" fails as
    // well, or there is no context, it is NoLayoutData. The layout pointer stays null in both
    // cases.
    opened.problem = anyLayout ? LayoutProblem::Unknown : LayoutProblem::NoLayoutData;
    return opened;
  }
  // The keymap was compiled from a single layout, so its only group is 0.
  opened.layout =
      std::make_unique<XkbLayout>(opened.name, std::move(context), std::move(keymap), 0);
  return opened;
}

// NUL-separated: rules, model, layout, variant, options; each layout and variant list
// comma-separated, one entry per group.
std::optional<std::string> RulesNames(xcb_connection_t* connection, xcb_window_t root) {
  constexpr std::string_view kProperty = "_XKB_RULES_NAMES";
  // The argument 1 asks for the atom only if it already exists, so a server where nobody set the
  // property answers XCB_ATOM_NONE. Replies are allocated with malloc and are ours to free, after
  // the value has been copied out.
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(kProperty.size()),
                      kProperty.data()),
      nullptr);
  if (atom == nullptr) return std::nullopt;
  const xcb_atom_t name = atom->atom;
  std::free(atom);
  if (name == XCB_ATOM_NONE) return std::nullopt;
  // The length counts units of four bytes, so up to 4096 bytes are read. A property missing from
  // the root window gives an empty string, not nullopt, and SessionLayoutName then finds too few
  // fields in it.
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, root, name, XCB_ATOM_STRING, 0, 1024), nullptr);
  if (reply == nullptr) return std::nullopt;
  std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  std::free(reply);
  return value;
}

// Entry 1 of "us,de" is "de". An index past the end gives an empty view, as does an empty entry
// such as the first of ",nodeadkeys". The view points into the caller's text.
std::string_view ListEntry(std::string_view list, xkb_layout_index_t index) {
  for (xkb_layout_index_t at = 0; at < index; ++at) {
    const std::size_t comma = list.find(',');
    if (comma == std::string_view::npos) return {};
    list.remove_prefix(comma + 1);
  }
  return list.substr(0, list.find(','));
}

// The name of the session's group `group`: its entry of the rules names, or the keymap's own
// description of it.
std::string SessionLayoutName(const std::optional<std::string>& rulesNames, xkb_keymap* keymap,
                              xkb_layout_index_t group) {
  if (rulesNames) {
    std::vector<std::string_view> fields;
    std::string_view rest = *rulesNames;
    // Only the first four fields matter, and the options after them are left alone. With layouts
    // "us,de" and variants ",nodeadkeys", group 1 becomes de(nodeadkeys). A layout list shorter
    // than the group gives an empty name, which leads to the keymap's description.
    while (fields.size() < 4) {
      const std::size_t end = rest.find('\0');
      fields.push_back(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    if (fields.size() >= 3) {
      LayoutName name{std::string(ListEntry(fields[2], group)),
                      fields.size() >= 4 ? std::string(ListEntry(fields[3], group)) : ""};
      if (!name.layout.empty()) return name.Text();
    }
  }
  const char* description = xkb_keymap_layout_get_name(keymap, group);
  return description != nullptr ? description : "X session";
}

// Null when there is no display or a step towards the keymap fails, which sends DetectHostLayout
// on to its next source.
std::unique_ptr<HostLayout> XSessionLayout() {
  if (EnvironmentText("DISPLAY") == nullptr) return nullptr;
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen);
  std::unique_ptr<HostLayout> layout;
  // xcb_connect returns an object even when it fails, so the error is asked for here and the
  // disconnect below runs on every path. The XKB extension must be set up before the other xkb_x11
  // calls.
  if (xcb_connection_has_error(connection) == 0 &&
      xkb_x11_setup_xkb_extension(
          connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
          XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr) == 1) {
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    Context context = NewContext();
    Keymap keymap(device == -1 || !context
                      ? nullptr
                      : xkb_x11_keymap_new_from_device(context.get(), connection, device,
                                                       XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (keymap) {
      const std::unique_ptr<xkb_state, StateFree> state(
          xkb_x11_state_new_from_device(keymap.get(), connection, device));
      // The effective group is the one the user has switched to at this moment. It picks both the
      // name and the group typed in, so the two agree.
      const xkb_layout_index_t group =
          state ? xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE) : 0;
      xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
      // The property sits on the root window of the screen that DISPLAY names, which need not be
      // the first one.
      for (int at = 0; at < screen && roots.rem > 0; ++at) xcb_screen_next(&roots);
      const std::optional<std::string> rulesNames =
          roots.rem > 0 ? RulesNames(connection, roots.data->root) : std::nullopt;
      std::string name = SessionLayoutName(rulesNames, keymap.get(), group);
      // The name was built from the keymap before the keymap is moved away here. The layout
      // outlives the connection because the keymap is a copy on the client's side.
      layout = std::make_unique<XkbLayout>(std::move(name), std::move(context), std::move(keymap),
                                           group);
    }
  }
  xcb_disconnect(connection);
  return layout;
}

// Goes through the directories in the order libxkbcommon searches them and takes the first that
// has the list. A path that cannot be examined counts as not having it, since the error code
// overload reports instead of throwing.
std::optional<std::filesystem::path> LayoutListFile() {
  const Context context = NewContext();
  if (!context) return std::nullopt;
  for (unsigned at = 0; at < xkb_context_num_include_paths(context.get()); ++at) {
    const std::filesystem::path file =
        std::filesystem::path(xkb_context_include_path_get(context.get(), at)) / "rules" /
        "evdev.lst";
    std::error_code ignored;
    if (std::filesystem::is_regular_file(file, ignored)) return file;
  }
  return std::nullopt;
}

}  // namespace

OpenedLayout OpenHostLayout(std::string_view name) {
  const std::optional<LayoutName> parsed = ParseLayoutName(name);
  if (!parsed) {
    OpenedLayout opened;
    opened.problem = LayoutProblem::BadName;
    // The text is handed back as the operator gave it, since there is no parsed name to format.
    opened.name = std::string(name);
    return opened;
  }
  return OpenNamed(*parsed, LayoutSource::Named);
}

// A source that yields no layout name passes the search on to the next. Once a name is found its
// result is final: if XKB_DEFAULT_LAYOUT names a layout that does not compile, the problem is
// returned and the keyboard file is not tried.
OpenedLayout DetectHostLayout() {
  if (std::unique_ptr<HostLayout> session = XSessionLayout()) {
    OpenedLayout opened;
    opened.source = LayoutSource::XSession;
    opened.name = session->Name();
    opened.layout = std::move(session);
    return opened;
  }
  if (const char* layouts = EnvironmentText("XKB_DEFAULT_LAYOUT")) {
    const char* variants = EnvironmentText("XKB_DEFAULT_VARIANT");
    if (const auto name = FirstLayout(layouts, variants != nullptr ? variants : "")) {
      return OpenNamed(*name, LayoutSource::Environment);
    }
  }
  std::ifstream file(kKeyboardFile, std::ios::binary);
  if (file) {
    std::ostringstream text;
    text << file.rdbuf();
    if (const auto name = LayoutOfKeyboardFile(text.str())) {
      return OpenNamed(*name, LayoutSource::KeyboardFile);
    }
  }
  return OpenNamed({"us", ""}, LayoutSource::Default);
}

LayoutCatalogue HostLayoutCatalogue() {
  LayoutCatalogue catalogue;
  if (const auto file = LayoutListFile()) catalogue.listFile = file->string();
  return catalogue;
}

// Empty when there is no list file. Layouts come first and variants after them, each group in the
// file's order, and a variant is written in the form that OpenHostLayout takes.
std::vector<std::string> HostLayoutNames() {
  std::vector<std::string> layouts;
  std::vector<std::string> variants;
  const std::optional<std::filesystem::path> file = LayoutListFile();
  if (!file) return layouts;
  std::ifstream list(*file);
  std::string line;
  std::string section;
  // "! layout" lines: "  de  German"; "! variant" lines: "  nodeadkeys  de: German (no dead
  // keys)".
  while (std::getline(list, line)) {
    if (line.rfind("! ", 0) == 0) {
      section = line.substr(2);
      continue;
    }
    std::istringstream fields(line);
    std::string first;
    std::string second;
    if (!(fields >> first)) continue;
    // Other sections of the list, such as models and options, match neither branch. In a variant
    // line the second word is the layout with a colon, so "nodeadkeys  de: ..." becomes
    // de(nodeadkeys); a line without that colon is skipped.
    if (section == "layout") {
      layouts.push_back(first);
    } else if (section == "variant" && (fields >> second) && second.size() > 1 &&
               second.back() == ':') {
      second.pop_back();
      variants.push_back(second + "(" + first + ")");
    }
  }
  layouts.insert(layouts.end(), variants.begin(), variants.end());
  return layouts;
}

}  // namespace typing
