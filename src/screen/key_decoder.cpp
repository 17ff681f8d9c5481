#include "screen/key_decoder.h"

#include "screen/cp437.h"

namespace torvelin {
namespace {

constexpr char escape = '\x1b';
// A sequence longer than this is no key; it is dropped so that a stray or
// hostile stream cannot grow the buffer.
constexpr std::size_t longestSequence = 64;

// Strings that terminals send whatever their terminal type says, and that
// the xterm forms below would not read as these keys: the Linux console's F1
// to F5, rxvt's Ctrl and Shift arrows.
const platform::KeySequences everyTerminalsKeys = {
    {"\x1b[[A", {Key::Function, 1}}, {"\x1b[[B", {Key::Function, 2}}, {"\x1b[[C", {Key::Function, 3}},
    {"\x1b[[D", {Key::Function, 4}}, {"\x1b[[E", {Key::Function, 5}}, {"\x1bOa", {Key::Up}},
    {"\x1bOb", {Key::Down}},          {"\x1bOc", {Key::CtrlRight}},     {"\x1bOd", {Key::CtrlLeft}},
    {"\x1b[a", {Key::Up}},            {"\x1b[b", {Key::Down}},          {"\x1b[c", {Key::Right}},
    {"\x1b[d", {Key::Left}},
};

struct Step {
  std::size_t consumed = 0;  // 0: incomplete, wait for more bytes
  std::optional<KeyEvent> key;
};

Step key(std::size_t consumed, Key k, std::uint8_t code = 0) { return {consumed, KeyEvent{k, code}}; }
Step swallowed(std::size_t consumed) { return {consumed, std::nullopt}; }

bool isParameterByte(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool isIntermediateByte(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool isFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

std::vector<int> numbers(std::string_view parameters) {
  std::vector<int> values(1, 0);
  for (char c : parameters) {
    if (c == ';') {
      values.push_back(0);
    } else if (values.back() < 10000) {
      values.back() = values.back() * 10 + (c - '0');
    }
  }
  return values;
}

Step functionKey(std::size_t consumed, int number) {
  return key(consumed, Key::Function, static_cast<std::uint8_t>(number));
}

// The keys whose CSI and SS3 forms end in a letter. `ctrl`: the modifier
// parameter says Ctrl.
Step letterKey(std::size_t consumed, char final, bool ctrl) {
  switch (final) {
    case 'A': return key(consumed, Key::Up);
    case 'B': return key(consumed, Key::Down);
    case 'C': return key(consumed, ctrl ? Key::CtrlRight : Key::Right);
    case 'D': return key(consumed, ctrl ? Key::CtrlLeft : Key::Left);
    case 'H': return key(consumed, ctrl ? Key::Unassigned : Key::Home);
    case 'F': return key(consumed, ctrl ? Key::CtrlEnd : Key::End);
    case 'P': return functionKey(consumed, 1);
    case 'Q': return functionKey(consumed, 2);
    case 'R': return functionKey(consumed, 3);
    case 'S': return functionKey(consumed, 4);
    default: return swallowed(consumed);
  }
}

// The keys numbered in a CSI sequence: xterm ends them in "~"; rxvt ends the
// Ctrl form in "^", the Shift form in "$" and Ctrl+Shift in "@".
Step numberedKey(std::size_t consumed, int number, bool ctrl) {
  switch (number) {
    case 1:
    case 7: return key(consumed, ctrl ? Key::Unassigned : Key::Home);
    case 2: return key(consumed, Key::Insert);
    case 3: return key(consumed, Key::Delete);
    case 4:
    case 8: return key(consumed, ctrl ? Key::CtrlEnd : Key::End);
    case 5: return key(consumed, ctrl ? Key::Unassigned : Key::PageUp);
    case 6: return key(consumed, ctrl ? Key::Unassigned : Key::PageDown);
    default:
      if (number >= 11 && number <= 15) return functionKey(consumed, number - 10);
      if (number >= 17 && number <= 21) return functionKey(consumed, number - 11);
      if (number >= 23 && number <= 24) return functionKey(consumed, number - 12);
      return swallowed(consumed);
  }
}

// A complete CSI sequence with its parameters and final byte.
Step csiKey(std::size_t consumed, std::string_view parameters, bool plain, char final) {
  // Private markers and intermediates only come in terminal replies.
  if (!plain) return swallowed(consumed);
  const std::vector<int> values = numbers(parameters);
  const int first = values[0];
  const bool ctrl = values.size() > 1 && values[1] == 5;
  switch (final) {
    case 'R':
      // A cursor position report has the same final byte; only the bare or
      // modified key form is F3.
      return first <= 1 && parameters.find(';') == std::string_view::npos ? functionKey(consumed, 3)
                                                                          : swallowed(consumed);
    case 'Z': return key(consumed, Key::Unassigned);  // Shift+Tab
    case '~':
    case '$': return numberedKey(consumed, first, ctrl);
    case '^':
    case '@': return numberedKey(consumed, first, true);
    default: return letterKey(consumed, final, ctrl);
  }
}

Step csi(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes[2] == '[') {
    // The Linux console's function keys: "ESC [ [" and a letter.
    if (bytes.size() < 4) return {};
    return swallowed(isFinalByte(static_cast<unsigned char>(bytes[3])) ? 4 : 3);
  }
  bool plain = true;
  std::size_t at = 2;
  while (at < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c == '$' && plain && at > 2) {
      // rxvt's Shift form: a "$" ends the numbered key.
      return csiKey(at + 1, bytes.substr(2, at - 2), plain, '$');
    }
    if (isParameterByte(c)) {
      if (c >= 0x3C) plain = false;  // < = > ?
    } else if (isIntermediateByte(c)) {
      plain = false;
    } else if (isFinalByte(c)) {
      return csiKey(at + 1, bytes.substr(2, at - 2), plain, static_cast<char>(c));
    } else {
      return swallowed(at);  // broken off; the byte starts something new
    }
    ++at;
  }
  if (bytes.size() >= longestSequence) return swallowed(bytes.size());
  return {};
}

// SS3 and its final byte; some terminals put the modifier in between
// ("ESC O 5 D").
Step ss3(std::string_view bytes) {
  std::size_t at = 2;
  while (at < bytes.size() && isParameterByte(static_cast<unsigned char>(bytes[at]))) ++at;
  if (at >= bytes.size()) return bytes.size() >= longestSequence ? swallowed(bytes.size()) : Step{};
  const char final = bytes[at];
  if (!isFinalByte(static_cast<unsigned char>(final))) return swallowed(at);
  const std::string_view parameters = bytes.substr(2, at - 2);
  const bool ctrl = !parameters.empty() && numbers(parameters).back() == 5;
  if (final == 'M') return key(at + 1, Key::Enter);
  return letterKey(at + 1, final, ctrl);
}

// OSC, DCS, APC and PM: strings a terminal sends in reply, ended by BEL or
// ESC backslash.
Step terminalString(std::string_view bytes) {
  for (std::size_t at = 2; at < bytes.size(); ++at) {
    if (bytes[at] == '\a') return swallowed(at + 1);
    if (bytes[at] == escape && at + 1 < bytes.size() && bytes[at + 1] == '\\') return swallowed(at + 2);
  }
  if (bytes.size() >= longestSequence) return swallowed(bytes.size());
  return {};
}

std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

Step utf8Character(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = utf8Length(lead);
  if (length == 0) return key(1, Key::Unassigned);
  char32_t value = lead & (0x7Fu >> length);
  for (std::size_t at = 1; at < length; ++at) {
    if (at >= bytes.size()) return {};
    const auto next = static_cast<unsigned char>(bytes[at]);
    if ((next & 0xC0) != 0x80) return key(at, Key::Unassigned);
    value = (value << 6) | (next & 0x3Fu);
  }
  return {length, keyOfCharacter(value)};
}

Step escapeSequence(std::string_view bytes) {
  if (bytes.size() < 2) return {};
  switch (bytes[1]) {
    case '[': return csi(bytes);
    case 'O': return ss3(bytes);
    case ']':
    case 'P':
    case '_':
    case '^': return terminalString(bytes);
    case escape: return key(1, Key::Escape);
    default: {
      // Alt with a key: the whole key is taken, and has no function here.
      const std::size_t length = utf8Length(static_cast<unsigned char>(bytes[1]));
      if (length > 1 && bytes.size() < 1 + length) return {};
      return key(1 + std::max<std::size_t>(length, 1), Key::Unassigned);
    }
  }
}

Step singleByte(std::string_view bytes) {
  const auto c = static_cast<unsigned char>(bytes[0]);
  if (c == escape) return escapeSequence(bytes);
  if (c < 0x80) return {1, keyOfCharacter(c)};
  return utf8Character(bytes);
}

// What an incomplete sequence stands for once no more bytes come.
Step timedOut(std::string_view bytes) {
  if (bytes[0] != escape) return key(bytes.size(), Key::Unassigned);  // a cut-off UTF-8 character
  if (bytes.size() == 1) return key(1, Key::Escape);
  if (bytes.size() == 2) return key(2, Key::Unassigned);  // Alt with [ O ] P _ ^
  return swallowed(bytes.size());
}

// The longest known string that `bytes` begins with. While `bytes` may still
// grow into a longer one, nothing is decided yet.
std::optional<Step> knownSequence(std::string_view bytes, bool timeIsUp,
                                  const platform::KeySequences& terminalKeys) {
  const platform::KeySequence* longest = nullptr;
  for (const platform::KeySequences* table : {&terminalKeys, &everyTerminalsKeys}) {
    for (const platform::KeySequence& known : *table) {
      const std::string_view knownBytes = known.bytes;
      if (knownBytes.size() > bytes.size()) {
        if (!timeIsUp && knownBytes.starts_with(bytes)) return Step{};
      } else if (bytes.starts_with(knownBytes) && (longest == nullptr || knownBytes.size() > longest->bytes.size())) {
        longest = &known;
      }
    }
  }
  if (longest == nullptr) return std::nullopt;
  return Step{longest->bytes.size(), longest->key};
}

}  // namespace

KeyEvent keyOfCharacter(char32_t character) {
  switch (character) {
    case 0x1b: return {Key::Escape};
    case 0x7f:
    case 0x08: return {Key::Backspace};
    case 0x09: return {Key::Tab};
    case 0x0d:
    case 0x0a: return {Key::Enter};
    case 0x03: return {Key::CtrlC};
    case 0x13: return {Key::Pause};
    case 0x10: return {Key::PrinterEcho};
    case 0x1a: return {Key::Suspend};
    default:
      if (character < 0x20) return {Key::Unassigned};
      if (character < 0x7f) return {Key::Character, static_cast<std::uint8_t>(character)};
      if (const std::optional<std::uint8_t> code = cp437CodeOf(character)) return {Key::Character, *code};
      return {Key::Unassigned};
  }
}

KeyEvent keyOf(const platform::KeyPress& press) {
  return press.key.key == Key::Character ? keyOfCharacter(press.character) : press.key;
}

KeyDecoder::KeyDecoder(platform::KeySequences terminalKeys) : terminalKeys_(std::move(terminalKeys)) {
  // Only escape sequences are looked up; a single byte keeps its meaning.
  std::erase_if(terminalKeys_, [](const platform::KeySequence& known) {
    return known.bytes.size() < 2 || known.bytes[0] != escape;
  });
}

std::vector<KeyEvent> KeyDecoder::feed(std::string_view bytes, KeyTime now) {
  std::vector<KeyEvent> keys;
  if (!pending_.empty() && now - pendingSince_ >= escapeWait) decode(keys, true);
  // A CR LF may be split between two reads; an LF long after the CR is a
  // key of its own.
  if (now - lastFeed_ >= escapeWait) afterCarriageReturn_ = false;
  lastFeed_ = now;
  if (pending_.empty()) pendingSince_ = now;
  pending_.append(bytes);
  const std::size_t held = pending_.size();
  decode(keys, false);
  // The bytes that waited went with the ones that completed them, so what
  // is left arrived now and waits from now.
  if (pending_.size() < held) pendingSince_ = now;
  return keys;
}

std::vector<KeyEvent> KeyDecoder::expire(KeyTime now) {
  std::vector<KeyEvent> keys;
  if (!pending_.empty() && now - pendingSince_ >= escapeWait) decode(keys, true);
  return keys;
}

std::optional<KeyTime> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  return pendingSince_ + escapeWait;
}

void KeyDecoder::reset() {
  pending_.clear();
  afterCarriageReturn_ = false;
}

void KeyDecoder::decode(std::vector<KeyEvent>& keys, bool timeIsUp) {
  std::size_t at = 0;
  while (at < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(at);
    const std::optional<Step> known = rest[0] == escape ? knownSequence(rest, timeIsUp, terminalKeys_) : std::nullopt;
    Step step = known ? *known : singleByte(rest);
    if (step.consumed == 0) {
      if (!timeIsUp) break;
      step = timedOut(rest);
    }
    const bool carriageReturn = rest[0] == '\r';
    // CR LF from a paste is one Enter, not two.
    const bool pairedLineFeed = rest[0] == '\n' && afterCarriageReturn_;
    afterCarriageReturn_ = carriageReturn;
    if (step.key && !pairedLineFeed) keys.push_back(*step.key);
    at += step.consumed;
  }
  pending_.erase(0, at);
}

}  // namespace torvelin
