#pragma once
// Strict JSON reader and pretty writer with record mappings.
//
// The reader maps text straight onto C++ values, without a document tree. Its rules:
// white space around the top-level value only; a byte-order mark is not white space;
// records come as an object (unknown keys skipped, a repeated key is an error, absent
// keys take the record's defaults) or as an array of their values in field order;
// trailing commas and anything after the top-level value are errors; nesting is
// limited to 128 levels. Every error text ends with " at line L column C": L counts
// from 1, C is the number of bytes of that line read up to and including the byte
// where reading stopped.
//
// Declaring a record (in the record's namespace or anywhere before its first use):
//
//   struct Attrs { std::string label; double lat = 0, lon = 0; };
//   template <> struct json::Record<Attrs> {
//     static constexpr std::string_view name = "Attrs";   // "struct Attrs" in errors
//     static constexpr auto fields() {
//       return std::make_tuple(json::required("label", &Attrs::label),
//                              json::required("lat", &Attrs::lat),
//                              json::required("lon", &Attrs::lon));
//     }
//     // Optional: static Attrs defaults();  the start value (default: Attrs{}).
//   };
//   json::Result<Attrs> r = json::read<Attrs>(text);   // Attrs, or json::Error
//   if (const Attrs* a = json::value(r)) ...; else json::error(r) is the text
//   std::string text = json::write(value);
//
// Field kinds:
//   json::field(key, &T::m)      absent key or missing trailing array element: default
//   json::required(key, &T::m)   absent key: "missing field `key`" (an std::optional
//                                member reads as empty instead); missing array element:
//                                "invalid length N, expected struct T with M elements"
//   json::read_only(key, &T::m)  like field(), but never written
//
// Member types supported: bool, unsigned integers (std::uint8_t .. std::uint64_t),
// std::int64_t, double, std::string, std::optional<V> (null is empty; written as
// null), std::vector<V> (a JSON array), std::array<std::uint8_t, 3> (exactly three
// elements), nested records, and any type with a json::Codec specialisation (see the
// end of this file for how one is written).
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace json {

// Why a text could not be read. Thrown inside the reader; read() returns it.
struct Error {
  std::string text;
  bool operator==(const Error&) const = default;
};

// The value read, or why there is none.
template <typename T>
using Result = std::variant<T, Error>;

// The value read; null when reading failed.
template <typename T>
T* value(Result<T>& r) noexcept {
  return std::get_if<T>(&r);
}
template <typename T>
const T* value(const Result<T>& r) noexcept {
  return std::get_if<T>(&r);
}
// The error's text; empty when reading succeeded.
template <typename T>
const std::string& error(const Result<T>& r) noexcept {
  static const std::string nessuno;
  const Error* e = std::get_if<Error>(&r);
  return e ? e->text : nessuno;
}

inline constexpr int kMaxDepth = 128;

// A number as the text held it.
struct Number {
  enum Kind { Unsigned, Signed, Float } kind = Unsigned;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;
};

class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  // Skips white space; the next byte, or -1 at the end of the text.
  int peek() {
    if (i_ < s_.size() && static_cast<unsigned char>(s_[i_]) > ' ') {
      return static_cast<unsigned char>(s_[i_]);
    }
    return peek_slow();
  }
  // Ends the top-level value: only white space may follow.
  void finish();

  // Errors with the position of the byte last read (fail) or of the next one (fail_peek).
  [[noreturn]] void fail(std::string_view message) const;
  [[noreturn]] void fail_peek(std::string_view message) const;
  // "invalid type: <what comes next>, expected <expected>"; consumes that value to say it.
  [[noreturn]] void invalid_type(std::string_view expected);
  [[noreturn]] void invalid_type_of(const Number& n, std::string_view expected) const;
  [[noreturn]] void invalid_value(const Number& n, std::string_view expected) const;

  // Scalars. Each expects the value next (after white space).
  std::uint64_t read_unsigned(std::uint64_t max, std::string_view expected);
  std::int64_t read_signed(std::string_view expected);
  double read_double(std::string_view expected);
  bool read_bool(std::string_view expected);
  void read_string(std::string& out, std::string_view expected);
  // Consumes a null when one comes next.
  bool read_null();
  void skip_value();

  // Arrays: begin_array, then next_element() before each element until it says false,
  // then end_array. An array of the wrong length is the caller's to report.
  void begin_array(std::string_view expected);
  bool next_element();
  void end_array();

  // Objects: begin_object, then next_key() until false; after each key colon() and the
  // value; then end_object. The key stays valid until the next read.
  void begin_object(std::string_view expected);
  bool next_key(std::string_view& key);
  void colon();
  void end_object();

  // The keys of one object that no record field takes: a repeat is the same error as
  // for a known key. Nothing is allocated until the first such key.
  class OtherKeys {
   public:
    void add(const Reader& r, std::string_view key);

   private:
    std::unordered_set<std::string> keys_;
  };

  // A record: '{' or '[' (consumed, one nesting level entered), else invalid_type.
  int begin_record(std::string_view expected);

  // Nesting control for hand-written codecs that enter containers themselves.
  void enter();
  void leave() { ++depth_left_; }
  void advance() { ++i_; }

 private:
  int peek_slow();
  Number parse_number(bool check_range = true);
  void parse_string_into(std::string& out);
  std::string_view parse_key();
  void skip_string();
  void parse_ident(std::string_view rest);
  unsigned parse_hex4();
  void append_escape(std::string& out);
  [[noreturn]] void fail_at(std::size_t index, std::string_view message) const;

  std::size_t depth() const { return static_cast<std::size_t>(kMaxDepth - depth_left_); }

  std::string_view s_;
  std::size_t i_ = 0;
  int depth_left_ = kMaxDepth;
  bool first_[kMaxDepth + 1] = {};
  std::string key_scratch_;
};

// Pretty writer: two blanks per level, "key": value, "[]" and "{}" when empty, no final
// line break.
class Writer {
 public:
  // `capacity`: the expected length of the text, reserved at once so that a large text is
  // not copied again at every growth.
  explicit Writer(std::size_t capacity = 0) { out_.reserve(capacity); }
  void begin_object();
  void key(std::string_view k);
  void end_object();
  void begin_array();
  void element();
  void end_array();

  void string(std::string_view v);
  void unsigned_int(std::uint64_t v);
  void signed_int(std::int64_t v);
  void double_value(double v);
  void boolean(bool v);
  void null();

  std::string& text() { return out_; }

 private:
  void indent();
  std::string out_;
  int level_ = 0;
  bool has_value_ = false;
};

// The shortest text that reads back to the same double: "9.0", "46.3", "1e-7", "1e16".
void append_double(std::string& out, double v);
// Appends v as a JSON string literal (quotes included).
void append_string(std::string& out, std::string_view v);

// ---- record mappings -------------------------------------------------------------

template <typename T>
struct Record;

template <typename T, typename M>
struct Field {
  std::string_view name;
  M T::*member;
  bool required;
  bool written;
};

template <typename T, typename M>
constexpr Field<T, M> field(std::string_view name, M T::*m) {
  return {name, m, false, true};
}
template <typename T, typename M>
constexpr Field<T, M> required(std::string_view name, M T::*m) {
  return {name, m, true, true};
}
template <typename T, typename M>
constexpr Field<T, M> read_only(std::string_view name, M T::*m) {
  return {name, m, false, false};
}

template <typename T, typename = void>
struct Codec;

namespace detail {
template <typename T, typename = void>
struct has_record : std::false_type {};
template <typename T>
struct has_record<T, std::void_t<decltype(Record<T>::fields())>> : std::true_type {};

template <typename T, typename = void>
struct has_defaults : std::false_type {};
template <typename T>
struct has_defaults<T, std::void_t<decltype(Record<T>::defaults())>> : std::true_type {};

template <typename T>
struct is_optional : std::false_type {};
template <typename V>
struct is_optional<std::optional<V>> : std::true_type {};

template <typename T>
T start_value() {
  if constexpr (has_defaults<T>::value) {
    return Record<T>::defaults();
  } else {
    return T{};
  }
}

template <typename T>
const std::string& struct_expected() {
  static const std::string s = "struct " + std::string(Record<T>::name);
  return s;
}
}  // namespace detail

// ---- codecs of the basic types ---------------------------------------------------

template <>
struct Codec<bool> {
  static void read(Reader& r, bool& v) { v = r.read_bool("a boolean"); }
  static void write(Writer& w, bool v) { w.boolean(v); }
};

template <typename U>
struct Codec<U, std::enable_if_t<std::is_unsigned_v<U> && !std::is_same_v<U, bool>>> {
  static constexpr std::string_view expected() {
    if constexpr (sizeof(U) == 1) return "u8";
    if constexpr (sizeof(U) == 2) return "u16";
    if constexpr (sizeof(U) == 4) return "u32";
    return "u64";
  }
  static void read(Reader& r, U& v) {
    v = static_cast<U>(r.read_unsigned(std::numeric_limits<U>::max(), expected()));
  }
  static void write(Writer& w, U v) { w.unsigned_int(v); }
};

template <>
struct Codec<std::int64_t> {
  static void read(Reader& r, std::int64_t& v) { v = r.read_signed("i64"); }
  static void write(Writer& w, std::int64_t v) { w.signed_int(v); }
};

template <>
struct Codec<double> {
  static void read(Reader& r, double& v) { v = r.read_double("f64"); }
  static void write(Writer& w, double v) { w.double_value(v); }
};

template <>
struct Codec<std::string> {
  static void read(Reader& r, std::string& v) { r.read_string(v, "a string"); }
  static void write(Writer& w, const std::string& v) { w.string(v); }
};

template <typename V>
struct Codec<std::optional<V>> {
  static void read(Reader& r, std::optional<V>& v) {
    if (r.read_null()) {
      v.reset();
      return;
    }
    V inner = detail::start_value<V>();
    Codec<V>::read(r, inner);
    v = std::move(inner);
  }
  static void write(Writer& w, const std::optional<V>& v) {
    if (v) {
      Codec<V>::write(w, *v);
    } else {
      w.null();
    }
  }
};

template <typename V>
struct Codec<std::vector<V>> {
  static void read(Reader& r, std::vector<V>& v) {
    v.clear();
    r.begin_array("a sequence");
    while (r.next_element()) {
      v.emplace_back(detail::start_value<V>());
      Codec<V>::read(r, v.back());
    }
    r.end_array();
  }
  static void write(Writer& w, const std::vector<V>& v) {
    w.begin_array();
    for (const auto& e : v) {
      w.element();
      Codec<V>::write(w, e);
    }
    w.end_array();
  }
};

template <typename V, std::size_t N>
struct Codec<std::array<V, N>> {
  static const std::string& expected() {
    static const std::string s = "an array of length " + std::to_string(N);
    return s;
  }
  static void read(Reader& r, std::array<V, N>& v) {
    r.begin_array(expected());
    for (std::size_t k = 0; k < N; ++k) {
      if (!r.next_element()) {
        r.end_array();
        r.fail("invalid length " + std::to_string(k) + ", expected " + expected());
      }
      Codec<V>::read(r, v[k]);
    }
    r.end_array();
  }
  static void write(Writer& w, const std::array<V, N>& v) {
    w.begin_array();
    for (const auto& e : v) {
      w.element();
      Codec<V>::write(w, e);
    }
    w.end_array();
  }
};

// ---- codec of a record -------------------------------------------------------------

template <typename T>
struct Codec<T, std::enable_if_t<detail::has_record<T>::value>> {
  static constexpr auto fields = Record<T>::fields();
  static constexpr std::size_t N = std::tuple_size_v<std::remove_const_t<decltype(fields)>>;

  template <std::size_t... I>
  static std::size_t find(std::string_view key, std::index_sequence<I...>) {
    std::size_t found = N;
    ((std::get<I>(fields).name == key ? (found = I, true) : false) || ...);
    return found;
  }

  template <std::size_t... I>
  static bool name_is(std::size_t idx, std::string_view key, std::index_sequence<I...>) {
    bool same = false;
    ((idx == I ? (same = std::get<I>(fields).name == key, true) : false) || ...);
    return same;
  }

  template <std::size_t... I>
  static void read_at(Reader& r, T& v, std::size_t idx, std::index_sequence<I...>) {
    ((idx == I ? (read_member(r, v, std::get<I>(fields)), true) : false) || ...);
  }

  template <typename M>
  static void read_member(Reader& r, T& v, const Field<T, M>& f) {
    Codec<M>::read(r, v.*(f.member));
  }

  template <typename M>
  static void check_present(Reader& r, const Field<T, M>& f, bool seen) {
    if (!seen && f.required && !detail::is_optional<M>::value) {
      r.fail("missing field `" + std::string(f.name) + "`");
    }
  }

  template <std::size_t... I>
  static void read_object(Reader& r, T& v, std::index_sequence<I...> seq) {
    bool seen[N] = {};
    Reader::OtherKeys others;
    std::string_view key;
    std::size_t next = 0;  // keys usually come in field order: try that one first
    while (r.next_key(key)) {
      const std::size_t idx = next < N && name_is(next, key, seq) ? next : find(key, seq);
      next = idx + 1;
      if (idx < N) {
        if (seen[idx]) r.fail("duplicate field `" + std::string(key) + "`");
        seen[idx] = true;
        r.colon();
        read_at(r, v, idx, seq);
      } else {
        others.add(r, key);
        r.colon();
        r.skip_value();
      }
    }
    r.end_object();
    (check_present(r, std::get<I>(fields), seen[I]), ...);
  }

  template <typename M>
  static void read_element(Reader& r, T& v, const Field<T, M>& f, std::size_t index,
                           bool& more) {
    if (more) more = r.next_element();
    if (more) {
      Codec<M>::read(r, v.*(f.member));
    } else if (f.required) {
      r.end_array();
      r.fail("invalid length " + std::to_string(index) + ", expected struct " +
             std::string(Record<T>::name) + " with " + std::to_string(N) +
             (N == 1 ? " element" : " elements"));
    }
  }

  template <std::size_t... I>
  static void read_array(Reader& r, T& v, std::index_sequence<I...>) {
    bool more = true;
    (read_element(r, v, std::get<I>(fields), I, more), ...);
    r.end_array();
  }

  static void read(Reader& r, T& v) {
    const int kind = r.begin_record(detail::struct_expected<T>());
    if (kind == '{') {
      read_object(r, v, std::make_index_sequence<N>{});
    } else {
      read_array(r, v, std::make_index_sequence<N>{});
    }
  }

  template <typename M>
  static void write_member(Writer& w, const T& v, const Field<T, M>& f) {
    if (!f.written) return;
    w.key(f.name);
    Codec<M>::write(w, v.*(f.member));
  }

  template <std::size_t... I>
  static void write_all(Writer& w, const T& v, std::index_sequence<I...>) {
    (write_member(w, v, std::get<I>(fields)), ...);
  }

  static void write(Writer& w, const T& v) {
    w.begin_object();
    write_all(w, v, std::make_index_sequence<N>{});
    w.end_object();
  }
};

// ---- entry points --------------------------------------------------------------------

// Reads a whole text as one T.
template <typename T>
Result<T> read(std::string_view text) {
  try {
    Reader r(text);
    T v = detail::start_value<T>();
    Codec<T>::read(r, v);
    r.finish();
    return Result<T>(std::in_place_index<0>, std::move(v));
  } catch (Error& e) {
    return Result<T>(std::in_place_index<1>, std::move(e));
  }
}

template <typename T>
std::string write(const T& v, std::size_t capacity = 0) {
  Writer w(capacity);
  Codec<T>::write(w, v);
  return std::move(w.text());
}

// A hand-written codec, for instance of an enum stored by name:
//
//   template <> struct json::Codec<Colour> {
//     static void read(json::Reader& r, Colour& c) {
//       std::string name;
//       r.read_string(name, "variant identifier");
//       if (name == "Red") c = Colour::Red;
//       else r.fail("unknown variant `" + name + "`, expected `Red`");
//     }
//     static void write(json::Writer& w, Colour c) { w.string("Red"); }
//   };

}  // namespace json
