/*
 * Reads JSON text in one forward pass and writes values back as text indented by two spaces a
 * level. The reader keeps a single position in the text; a failure throws an Error whose line and
 * column come from that position, so whether a byte is passed before or after a check decides what
 * the user sees. Containers are walked by a begin call, a loop over next_element or next_key, and
 * an end call, with the nesting depth and a "first" flag for each level. The writer needs only its
 * level and one flag saying whether a value precedes. Both sides share the same scan for bytes
 * that cannot stand plainly in a string.
 */
#include "model/json.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "testo/utf8.h"

namespace json {

namespace {

bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Index of the first byte from i that is a quote, a backslash or a control character.
std::size_t scan_plain(const char* data, std::size_t i, std::size_t n) {
  // Tests eight bytes at once. XOR turns a searched byte into zero, and subtracting 1 from a zero
  // byte borrows and sets its high bit: 0x22 ^ 0x22 = 0, then 0 - 1 = 0xFF. The `& ~` terms drop
  // bytes whose high bit was already set.
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t highs = 0x8080808080808080ULL;
  while (i + 8 <= n) {
    std::uint64_t w;
    // memcpy because the position need not be aligned for a 64-bit read.
    std::memcpy(&w, data + i, 8);
    const std::uint64_t q = w ^ (ones * '"');
    const std::uint64_t b = w ^ (ones * '\\');
    // A zero byte in q or b, or a byte below 0x20 in w (bytes >= 0x80 excluded).
    const std::uint64_t hit = ((q - ones) & ~q) | ((b - ones) & ~b) | ((w - ones * 0x20) & ~w);
    // A borrow can also mark a byte next to a real hit, so the word only says that something is
    // there. The byte loop below finds the exact index, and also handles the last seven bytes or
    // fewer.
    if (hit & highs) break;
    i += 8;
  }
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(data[i]);
    if (c == '"' || c == '\\' || c < 0x20) break;
    ++i;
  }
  return i;
}

// A found string as error texts show it: quoted, with the usual escapes.
std::string quoted(std::string_view v) {
  std::string out = "\"";
  for (unsigned char c : v) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case 0: out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[16];
          auto r = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned>(c), 16);
          out += "\\u{";
          out.append(buf, r.ptr);
          out += '}';
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string describe(const Number& n) {
  switch (n.kind) {
    case Number::Unsigned: return "integer `" + std::to_string(n.u) + "`";
    case Number::Signed: return "integer `" + std::to_string(n.i) + "`";
    case Number::Float: {
      std::string s = "floating point `";
      append_double(s, n.f);
      return s + "`";
    }
  }
  return {};
}

}  // namespace

// ---- reader ------------------------------------------------------------------------

int Reader::peek_slow() {
  // Skips whitespace but does not pass the byte it returns, so repeated calls give the same
  // answer. The cast to unsigned char keeps bytes from 0x80 up apart from -1, the end of the text.
  const char* data = s_.data();
  const std::size_t n = s_.size();
  while (i_ < n && is_ws(data[i_])) {
    ++i_;
    // The indentation of a written file: runs of blanks, passed eight bytes at a time.
    if constexpr (std::endian::native == std::endian::little) {
      while (i_ + 8 <= n) {
        std::uint64_t w;
        std::memcpy(&w, data + i_, 8);
        const std::uint64_t diversi = w ^ 0x2020202020202020ULL;
        if (diversi != 0) {
          // In little-endian order the lowest byte comes first in the text, so the trailing zero
          // bits count the leading blanks. Three blanks and a quote leave 0x02 in the fourth byte:
          // 25 zero bits, 25 / 8 = 3 bytes to skip. The outer loop then looks at the byte reached,
          // which may be another newline.
          i_ += static_cast<std::size_t>(std::countr_zero(diversi)) / 8;
          break;
        }
        i_ += 8;
      }
    }
  }
  return i_ < n ? static_cast<unsigned char>(data[i_]) : -1;
}

void Reader::finish() {
  // Whitespace after the value is accepted; anything else is an error.
  if (peek() != -1) fail_peek("trailing characters");
}

void Reader::fail_at(std::size_t index, std::string_view message) const {
  const std::string_view before = s_.substr(0, index);
  const std::size_t nl = before.rfind('\n');
  const std::size_t line_start = nl == std::string_view::npos ? 0 : nl + 1;
  const std::size_t line =
      1 + static_cast<std::size_t>(std::count(before.begin(), before.begin() + line_start, '\n'));
  std::string t(message);
  t += " at line ";
  t += std::to_string(line);
  t += " column ";
  t += std::to_string(index - line_start);
  throw Error{std::move(t)};
}

// For errors found after the offending byte was passed; fail_peek is for a byte only looked at,
// which it counts as read too.
void Reader::fail(std::string_view message) const { fail_at(i_, message); }

void Reader::fail_peek(std::string_view message) const {
  // Capped, because at the end of the text there is no further byte to count.
  fail_at(std::min(s_.size(), i_ + 1), message);
}

void Reader::invalid_type_of(const Number& n, std::string_view expected) const {
  fail("invalid type: " + describe(n) + ", expected " + std::string(expected));
}

void Reader::invalid_value(const Number& n, std::string_view expected) const {
  fail("invalid value: " + describe(n) + ", expected " + std::string(expected));
}

void Reader::invalid_type(std::string_view expected) {
  // Reads the wrong value through before complaining, so that a malformed one reports its syntax
  // error first: `nulx` gives "expected ident", not a type error. Each case ends in a throw, so
  // none falls into the next.
  const std::string tail = ", expected " + std::string(expected);
  const int c = peek();
  switch (c) {
    case -1: fail_peek("EOF while parsing a value");
    case 'n':
      ++i_;
      parse_ident("ull");
      fail("invalid type: null" + tail);
    case 't':
      ++i_;
      parse_ident("rue");
      fail("invalid type: boolean `true`" + tail);
    case 'f':
      ++i_;
      parse_ident("alse");
      fail("invalid type: boolean `false`" + tail);
    case '"': {
      ++i_;
      std::string v;
      parse_string_into(v);
      fail("invalid type: string " + quoted(v) + tail);
    }
    // The opening byte itself is where reading stopped.
    case '[': fail_peek("invalid type: sequence" + tail);
    case '{': fail_peek("invalid type: map" + tail);
    default:
      if (c == '-' || is_digit(static_cast<char>(c))) {
        const Number n = parse_number();
        invalid_type_of(n, expected);
      }
      fail_peek("expected value");
  }
}

void Reader::parse_ident(std::string_view rest) {
  // The caller has already passed the first letter. What follows the word is not checked here: in
  // `nullx` the "x" is left for the next peek to refuse.
  for (char want : rest) {
    if (i_ >= s_.size()) fail("EOF while parsing a value");
    if (s_[i_++] != want) fail("expected ident");
  }
}

Number Reader::parse_number(bool check_range) {
  // The position must be on a minus sign or a digit. The JSON grammar is checked by hand first,
  // because from_chars alone would accept forms such as `01` or `1.`; only then is the text
  // converted.
  const std::size_t start = i_;
  const bool negative = s_[i_] == '-';
  if (negative) ++i_;
  if (i_ >= s_.size()) fail("EOF while parsing a value");
  const char first = s_[i_++];
  const std::size_t digits_start = i_ - 1;
  if (first == '0') {
    if (i_ < s_.size() && is_digit(s_[i_])) fail_peek("invalid number");
  } else if (first >= '1' && first <= '9') {
    while (i_ < s_.size() && is_digit(s_[i_])) ++i_;
  } else {
    fail("invalid number");
  }
  const std::size_t int_end = i_;
  bool is_float = false;
  std::int64_t exp_value = 0;
  if (i_ < s_.size() && s_[i_] == '.') {
    ++i_;
    const std::size_t f0 = i_;
    while (i_ < s_.size() && is_digit(s_[i_])) ++i_;
    if (i_ == f0) {
      if (i_ < s_.size()) fail_peek("invalid number");
      fail_peek("EOF while parsing a value");
    }
    is_float = true;
  }
  if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
    ++i_;
    bool exp_negative = false;
    if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) exp_negative = s_[i_++] == '-';
    if (i_ >= s_.size()) fail("EOF while parsing a value");
    if (!is_digit(s_[i_++])) fail("invalid number");
    exp_value = s_[i_ - 1] - '0';
    while (i_ < s_.size() && is_digit(s_[i_])) {
      // Stops growing at six digits, so an exponent of any length cannot overflow. The value only
      // serves to tell overflow from underflow below, and its sign is enough for that in ordinary
      // numbers.
      if (exp_value < 100000) exp_value = exp_value * 10 + (s_[i_] - '0');
      ++i_;
    }
    if (exp_negative) exp_value = -exp_value;
    is_float = true;
  }

  Number n;
  if (!is_float) {
    std::uint64_t v = 0;
    bool overflow = false;
    for (std::size_t k = digits_start; k < int_end; ++k) {
      const unsigned d = static_cast<unsigned>(s_[k] - '0');
      // Tests before multiplying, as the unsigned product would wrap silently. With v =
      // 1844674407370955161 a final 5 still fits and gives the 64-bit maximum; a final 6 lowers
      // the limit to 1844674407370955160 and counts as overflow. Such a number goes on as floating
      // point.
      if (v > (std::numeric_limits<std::uint64_t>::max() - d) / 10) {
        overflow = true;
        break;
      }
      v = v * 10 + d;
    }
    if (!overflow) {
      if (!negative) {
        n.kind = Number::Unsigned;
        n.u = v;
        return n;
      }
      if (v >= 1 && v <= (std::uint64_t{1} << 63)) {
        n.kind = Number::Signed;
        // 2^63 has no positive signed counterpart to negate, so the minimum is set directly.
        n.i = v == (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min()
                                              : -static_cast<std::int64_t>(v);
        return n;
      }
      // An integer zero cannot carry a sign, so `-0` becomes a floating-point value, and the
      // integer readers refuse it.
      if (v == 0) {
        n.kind = Number::Float;
        n.f = -0.0;
        return n;
      }
    }
  }
  // Reached by fractions, exponents, and integers too large for 64 bits. The conversion starts
  // again from the sign.
  n.kind = Number::Float;
  const char* b = s_.data() + start;
  const char* e = s_.data() + i_;
  auto r = std::from_chars(b, e, n.f);
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow or underflow: tell them apart by the decimal magnitude.
    std::int64_t magnitude = exp_value;
    // Estimates the power of ten from the first significant digit. `1e400` has one integer digit,
    // so 400 + 1 = 401 means overflow; `0.001e-400` has two zeros after the point, so -400 - 2 =
    // -402 means underflow, which becomes a zero with the sign kept.
    std::size_t k = digits_start;
    while (k < int_end && s_[k] == '0') ++k;
    if (k < int_end) {
      magnitude += static_cast<std::int64_t>(int_end - k);
    } else if (int_end < s_.size() && s_[int_end] == '.') {
      std::size_t f = int_end + 1;
      while (f < i_ && s_[f] == '0') ++f;
      magnitude -= static_cast<std::int64_t>(f - int_end - 1);
    }
    if (magnitude > 0) {
      // Without the range check, as in skip_value, an overflow becomes an infinity instead of an
      // error.
      if (check_range) fail("number out of range");
      n.f = negative ? -HUGE_VAL : HUGE_VAL;
    } else {
      n.f = negative ? -0.0 : 0.0;
    }
  } else if (std::isinf(n.f) && check_range) {
    fail("number out of range");
  }
  return n;
}

unsigned Reader::parse_hex4() {
  if (i_ + 4 > s_.size()) {
    // Moved to the end so that the error is placed where the text stops, not at the start of the
    // escape.
    i_ = s_.size();
    fail("EOF while parsing a string");
  }
  unsigned v = 0;
  for (int k = 0; k < 4; ++k) {
    const char c = s_[i_++];
    unsigned d;
    if (c >= '0' && c <= '9') {
      d = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      d = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      d = static_cast<unsigned>(c - 'A' + 10);
    } else {
      fail("invalid escape");
    }
    v = v * 16 + d;
  }
  return v;
}

void Reader::append_escape(std::string& out) {
  // The backslash has already been passed, and the next byte selects the escape.
  if (i_ >= s_.size()) fail("EOF while parsing a string");
  const char c = s_[i_++];
  switch (c) {
    case '"': out += '"'; return;
    case '\\': out += '\\'; return;
    case '/': out += '/'; return;
    case 'b': out += '\b'; return;
    case 'f': out += '\f'; return;
    case 'n': out += '\n'; return;
    case 'r': out += '\r'; return;
    case 't': out += '\t'; return;
    case 'u': break;
    default: fail("invalid escape");
  }
  unsigned cp = parse_hex4();
  if (cp >= 0xDC00 && cp <= 0xDFFF) fail("lone leading surrogate in hex escape");
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    if (i_ >= s_.size()) fail("EOF while parsing a string");
    if (s_[i_++] != '\\') fail("unexpected end of hex escape");
    if (i_ >= s_.size()) fail("EOF while parsing a string");
    if (s_[i_++] != 'u') fail("unexpected end of hex escape");
    const unsigned low = parse_hex4();
    if (low < 0xDC00 || low > 0xDFFF) fail("lone leading surrogate in hex escape");
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  }
  testo::aggiungi_utf8(out, cp);
}

void Reader::parse_string_into(std::string& out) {
  // The opening quote has already been passed. Text is appended and not cleared first, so
  // read_string and parse_key empty their target before the call. Plain runs are copied whole
  // between escapes.
  const char* data = s_.data();
  const std::size_t n = s_.size();
  for (;;) {
    const std::size_t start = i_;
    i_ = scan_plain(data, i_, n);
    out.append(data + start, i_ - start);
    if (i_ >= n) fail("EOF while parsing a string");
    const char c = data[i_++];
    if (c == '"') return;
    if (c == '\\') {
      append_escape(out);
    } else {
      fail("control character (\\u0000-\\u001F) found while parsing a string");
    }
  }
}

// A skipped string is checked as a kept one is, escapes and surrogate pairs included.
void Reader::skip_string() {
  const char* data = s_.data();
  const std::size_t n = s_.size();
  for (;;) {
    i_ = scan_plain(data, i_, n);
    if (i_ >= n) fail("EOF while parsing a string");
    const char c = data[i_++];
    if (c == '"') return;
    if (c != '\\') fail("control character (\\u0000-\\u001F) found while parsing a string");
    std::string decoded;  // at most four bytes: no allocation
    append_escape(decoded);
  }
}

void Reader::OtherKeys::add(const Reader& r, std::string_view key) {
  if (!keys_.emplace(key).second) r.fail("duplicate field `" + std::string(key) + "`");
}

std::string_view Reader::parse_key() {
  // A key without escapes is returned as a view into the input, with no copy. Otherwise it is
  // decoded into key_scratch_, which the next key with an escape overwrites, even one in a nested
  // object, so the caller must be done with the view by then.
  const char* data = s_.data();
  const std::size_t n = s_.size();
  const std::size_t start = i_;
  const std::size_t end = scan_plain(data, i_, n);
  if (end < n && data[end] == '"') {
    i_ = end + 1;
    return s_.substr(start, end - start);
  }
  // The position has not moved yet, so the key is decoded again from its first byte.
  key_scratch_.clear();
  parse_string_into(key_scratch_);
  return key_scratch_;
}

bool Reader::read_null() {
  // On false only whitespace has been passed, and the caller can read the value as another type.
  if (peek() != 'n') return false;
  ++i_;
  parse_ident("ull");
  return true;
}

std::uint64_t Reader::read_unsigned(std::uint64_t max, std::string_view expected) {
  const int c = peek();
  if (c == -1) fail_peek("EOF while parsing a value");
  if (c != '-' && !is_digit(static_cast<char>(c))) invalid_type(expected);
  const Number n = parse_number();
  // The kind follows from the notation: `1.0` is refused although it is whole, and so is an
  // integer beyond 64 bits.
  if (n.kind == Number::Float) invalid_type_of(n, expected);
  // Signed means negative here, since parse_number gives that kind to no other value. It is tested
  // first because `u` holds the number only for the Unsigned kind.
  if (n.kind == Number::Signed || n.u > max) invalid_value(n, expected);
  return n.u;
}

std::int64_t Reader::read_signed(std::string_view expected) {
  const int c = peek();
  if (c == -1) fail_peek("EOF while parsing a value");
  if (c != '-' && !is_digit(static_cast<char>(c))) invalid_type(expected);
  const Number n = parse_number();
  if (n.kind == Number::Float) invalid_type_of(n, expected);
  if (n.kind == Number::Signed) return n.i;
  // Positive integers arrive as Unsigned, so the upper half of that range has to be refused before
  // the cast.
  if (n.u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    invalid_value(n, expected);
  }
  return static_cast<std::int64_t>(n.u);
}

double Reader::read_double(std::string_view expected) {
  const int c = peek();
  if (c == -1) fail_peek("EOF while parsing a value");
  if (c != '-' && !is_digit(static_cast<char>(c))) invalid_type(expected);
  const Number n = parse_number();
  switch (n.kind) {
    // Integers are accepted too; beyond 2^53 the conversion may round.
    case Number::Unsigned: return static_cast<double>(n.u);
    case Number::Signed: return static_cast<double>(n.i);
    case Number::Float: return n.f;
  }
  return 0;
}

bool Reader::read_bool(std::string_view expected) {
  const int c = peek();
  if (c == 't') {
    ++i_;
    parse_ident("rue");
    return true;
  }
  if (c == 'f') {
    ++i_;
    parse_ident("alse");
    return false;
  }
  invalid_type(expected);
}

void Reader::read_string(std::string& out, std::string_view expected) {
  // A wrong type leaves `out` as it was; an error inside the string leaves it with the part
  // decoded so far.
  if (peek() != '"') invalid_type(expected);
  ++i_;
  out.clear();
  parse_string_into(out);
}

void Reader::enter() {
  // Bounds the nesting, and with it the recursion of skip_value. Callers enter before passing the
  // bracket, so the error falls on the bracket that went too deep.
  if (depth_left_ == 0) fail_peek("recursion limit exceeded");
  --depth_left_;
  // Marks the new level as having no elements yet; next_element and next_key rely on it, and leave
  // must follow for each enter.
  first_[depth()] = true;
}

void Reader::begin_array(std::string_view expected) {
  if (peek() != '[') invalid_type(expected);
  enter();
  ++i_;
}

bool Reader::next_element() {
  int c = peek();
  // Stays on the closing bracket when it returns false, for end_array to pass. In `[,1]` the comma
  // is not taken as a separator, as nothing precedes it, and is left for the element's own reader
  // to refuse.
  bool& first = first_[depth()];
  if (c == ']') return false;
  if (c == ',' && !first) {
    ++i_;
    c = peek();
  } else if (c == -1) {
    fail_peek("EOF while parsing a list");
  } else if (first) {
    first = false;
  } else {
    fail_peek("expected `,` or `]`");
  }
  // Only a comma just passed can lead here, since a bracket seen at once has already returned
  // false.
  if (c == ']') fail_peek("trailing comma");
  if (c == -1) fail_peek("EOF while parsing a value");
  return true;
}

void Reader::end_array() {
  const int c = peek();
  if (c == ']') {
    ++i_;
    leave();
    return;
  }
  // A comma here means that the caller stopped while elements remained, as when a list of fixed
  // length is too long.
  if (c == ',') {
    ++i_;
    if (peek() == ']') fail_peek("trailing comma");
    fail_peek("trailing characters");
  }
  if (c == -1) fail_peek("EOF while parsing a list");
  fail_peek("trailing characters");
}

void Reader::begin_object(std::string_view expected) {
  if (peek() != '{') invalid_type(expected);
  enter();
  ++i_;
}

bool Reader::next_key(std::string_view& key) {
  int c = peek();
  // Follows the same steps as next_element, but also passes the key and its closing quote. The
  // caller must then call colon and read or skip the value before asking for the next key.
  bool& first = first_[depth()];
  if (c == '}') return false;
  if (c == ',' && !first) {
    ++i_;
    c = peek();
  } else if (c == -1) {
    fail_peek("EOF while parsing an object");
  } else if (first) {
    first = false;
  } else {
    fail_peek("expected `,` or `}`");
  }
  if (c == '"') {
    ++i_;
    key = parse_key();
    return true;
  }
  if (c == '}') fail_peek("trailing comma");
  if (c == -1) fail_peek("EOF while parsing a value");
  fail_peek("key must be a string");
}

void Reader::colon() {
  const int c = peek();
  if (c == ':') {
    ++i_;
    return;
  }
  if (c == -1) fail_peek("EOF while parsing an object");
  fail_peek("expected `:`");
}

void Reader::end_object() {
  const int c = peek();
  if (c == '}') {
    ++i_;
    leave();
    return;
  }
  if (c == ',') fail_peek("trailing comma");
  if (c == -1) fail_peek("EOF while parsing an object");
  fail_peek("trailing characters");
}

int Reader::begin_record(std::string_view expected) {
  // A record may be written as an object or as an array. The opening byte is returned so that the
  // caller knows which of the two to walk and to close.
  const int c = peek();
  if (c != '{' && c != '[') invalid_type(expected);
  enter();
  ++i_;
  return c;
}

void Reader::skip_value() {
  const int c = peek();
  switch (c) {
    case -1: fail_peek("EOF while parsing a value");
    case 'n': ++i_; parse_ident("ull"); return;
    case 't': ++i_; parse_ident("rue"); return;
    case 'f': ++i_; parse_ident("alse"); return;
    case '"':
      ++i_;
      skip_string();
      return;
    case '[':
      enter();
      ++i_;
      while (next_element()) skip_value();
      end_array();
      return;
    case '{': {
      enter();
      ++i_;
      std::string_view key;
      // Each nested object has its own set, so a name may repeat at different levels but not
      // within one object, even in data that is thrown away.
      OtherKeys keys;
      while (next_key(key)) {
        keys.add(*this, key);
        colon();
        skip_value();
      }
      end_object();
      return;
    }
    default:
      if (c == '-' || is_digit(static_cast<char>(c))) {
        // The grammar still applies but the range does not: `1e999` is passed over here, while
        // read_double refuses it.
        parse_number(false);
        return;
      }
      fail_peek("expected value");
  }
}

// ---- writer ------------------------------------------------------------------------

void append_string(std::string& out, std::string_view v) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  std::size_t start = 0;
  for (;;) {
    // Copies each plain run in one go and stops only at bytes that need an escape. Bytes from 0x7F
    // up go out as they are.
    const std::size_t k = scan_plain(v.data(), start, v.size());
    out.append(v.data() + start, k - start);
    if (k >= v.size()) break;
    const unsigned char c = static_cast<unsigned char>(v[k]);
    start = k + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 0xF];
    }
  }
  out += '"';
}

void append_double(std::string& out, double v) {
  char buf[64];
  // Without a precision, to_chars gives the shortest digits that read back as the same double. The
  // scientific form is then taken apart into digits and exponent and laid out again. `v` must be
  // finite, since "inf" and "nan" have no exponent to find.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  if (!s.empty() && s[0] == '-') {
    out += '-';
    s.remove_prefix(1);
  }
  const std::size_t epos = s.find('e');
  std::string digits;
  for (char c : s.substr(0, epos)) {
    if (c != '.') digits += c;
  }
  int e = 0;
  std::string_view es = s.substr(epos + 1);
  // from_chars does not accept a leading plus sign.
  if (!es.empty() && es[0] == '+') es.remove_prefix(1);
  std::from_chars(es.data(), es.data() + es.size(), e);
  const int n = static_cast<int>(digits.size());
  const int kk = e + 1;  // digits before the decimal point
  // `k` is the number of zeros to add after the digits, negative when the point falls among or
  // before them. 46.3 arrives as 4.63e+01: digits 463, n = 3, kk = 2, k = -1, so the second branch
  // puts the point after two digits.
  const int k = kk - n;
  if (k >= 0 && kk <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(k), '0');
    // The ".0" keeps a whole number a floating-point one when it is read back: 9 is written as
    // 9.0.
    out += ".0";
  } else if (kk > 0 && kk <= 16) {
    out.append(digits, 0, static_cast<std::size_t>(kk));
    out += '.';
    out.append(digits, static_cast<std::size_t>(kk));
  } else if (kk > -5 && kk <= 0) {
    // Small values stay in plain notation down to five decimals: 0.00001 has kk = -4 and gets four
    // zeros, while 0.000001 has kk = -5 and becomes 1e-6. At the other end 1e15 is written out in
    // full and 1e16 is not.
    out += "0.";
    out.append(static_cast<std::size_t>(-kk), '0');
    out += digits;
  } else {
    out += digits[0];
    if (n > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'e';
    out += std::to_string(kk - 1);
  }
}

void Writer::indent() { out_.append(static_cast<std::size_t>(level_) * 2, ' '); }

void Writer::begin_object() {
  ++level_;
  // One flag serves for all levels: a container starts empty, and once closed it is itself a value
  // of its parent, so the parent's flag is known to be true without a stack.
  has_value_ = false;
  out_ += '{';
}

void Writer::key(std::string_view k) {
  // The separator is written before a key, not after a value, so the last pair gets no comma.
  out_ += has_value_ ? ",\n" : "\n";
  indent();
  append_string(out_, k);
  out_ += ": ";
}

void Writer::end_object() {
  --level_;
  // An empty object stays on one line as {}.
  if (has_value_) {
    out_ += '\n';
    indent();
  }
  out_ += '}';
  has_value_ = true;
}

void Writer::begin_array() {
  ++level_;
  has_value_ = false;
  out_ += '[';
}

void Writer::element() {
  // Must be called before each value of an array, since the value writers add no separator of
  // their own.
  out_ += has_value_ ? ",\n" : "\n";
  indent();
}

void Writer::end_array() {
  --level_;
  if (has_value_) {
    out_ += '\n';
    indent();
  }
  out_ += ']';
  has_value_ = true;
}

void Writer::string(std::string_view v) {
  append_string(out_, v);
  // Every value sets the flag; the next key or element turns it into a comma, and the closing
  // bracket into a line break.
  has_value_ = true;
}

void Writer::unsigned_int(std::uint64_t v) {
  // The longest 64-bit values take 20 characters, the sign included, so the conversion cannot run
  // out of room.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
  has_value_ = true;
}

void Writer::signed_int(std::int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
  has_value_ = true;
}

void Writer::double_value(double v) {
  if (std::isfinite(v)) {
    append_double(out_, v);
  } else {
    // JSON has no notation for infinities or NaN.
    out_ += "null";
  }
  has_value_ = true;
}

void Writer::boolean(bool v) {
  out_ += v ? "true" : "false";
  has_value_ = true;
}

void Writer::null() {
  out_ += "null";
  has_value_ = true;
}

}  // namespace json
