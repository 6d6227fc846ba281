#pragma once
// Conversion between Dynamic and declared C++ types, as by-name writes and calls
// apply them: numbers take 0 for null (integers truncate toward zero), booleans
// false, texts the value's text form, objects a cast to their class.

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"
#include "runtime/Error.h"

namespace runtime {

template <class T, class = void>
struct Convert;

template <>
struct Convert<Dynamic> {
    static Dynamic from(const Dynamic& d, CastMode) { return d; }
    static Dynamic to(const Dynamic& d) { return d; }
};

template <>
struct Convert<bool> {
    static bool from(const Dynamic& d, CastMode) { return d.toBool(); }
    static Dynamic to(bool b) { return b; }
};

template <>
struct Convert<std::int32_t> {
    static std::int32_t from(const Dynamic& d, CastMode) { return d.toInt(); }
    static Dynamic to(std::int32_t i) { return i; }
};

template <>
struct Convert<double> {
    static double from(const Dynamic& d, CastMode) { return d.toFloat(); }
    static Dynamic to(double v) { return v; }
};

// A text parameter takes the value's text form; null becomes the empty text.
template <>
struct Convert<std::string> {
    static std::string from(const Dynamic& d, CastMode) { return d.isNull() ? std::string() : d.toString(); }
    static Dynamic to(const std::string& s) { return s; }
};

template <class T>
struct Convert<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static Ref<T> from(const Dynamic& d, CastMode mode) {
        if (d.isNull()) return {};
        Ref<T> r = d.as<T>();
        if (!r && mode == CastMode::Strict) throw ScriptError("Invalid cast");
        return r;
    }
    static Dynamic to(const Ref<T>& r) { return Dynamic(r); }
};

// Optional parameters: null (or a missing argument) is "not given".
template <class T>
struct Convert<std::optional<T>> {
    static std::optional<T> from(const Dynamic& d, CastMode mode) {
        if (d.isNull()) return std::nullopt;
        return Convert<T>::from(d, mode);
    }
    static Dynamic to(const std::optional<T>& v) { return v ? Convert<T>::to(*v) : Dynamic(); }
};

template <class T>
using Bare = std::remove_cvref_t<T>;

template <class T>
Bare<T> fromDynamic(const Dynamic& d, CastMode mode = CastMode::Strict) {
    return Convert<Bare<T>>::from(d, mode);
}

template <class T>
Dynamic toDynamic(T&& v) {
    return Convert<Bare<T>>::to(std::forward<T>(v));
}

}  // namespace runtime
