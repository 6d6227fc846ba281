/*
 * Turns member pointers, function pointers and callables into the type-erased Member and Static
 * records of a ClassInfo, so they can be read, written and called by name with Dynamic values.
 * define creates the entry through defineClass and lends a ClassBuilder to the build callback,
 * whose chained calls add records or set the factory. When a typed record is called later, its
 * lambda casts the Object to C, and invokeWith picks argument or default, converts to the declared
 * parameter types, calls, and converts the result back. The lambdas own copies of the pointers and
 * defaults, so they don't depend on the builder, which is gone by then.
 */
#pragma once
// Table-driven class registration. Include this only in the source file that
// holds a class's table:
//
//   const ClassInfo& Thing::staticClass() {
//       static const ClassInfo& info = runtime::define<Thing>("pkg.Thing", &Object::staticClass(),
//           [](ClassBuilder<Thing>& b) {
//               b.constructor<std::int32_t>()
//                .field("count", &Thing::count)
//                .method("grow", &Thing::grow, {Dynamic(1)});   // default of the last parameter
//           });
//       return info;
//   }

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Convert.h"

namespace runtime {

namespace detail {

// Splits a member function pointer into class, result and parameter types. The primary template
// has no body, so passing anything else fails at compile time. The const and noexcept forms
// inherit from the plain one, because those qualifiers don't change how arguments are converted.
template <class M>
struct MethodTraits;
template <class R, class K, class... A>
struct MethodTraits<R (K::*)(A...)> {
    using Class = K;
    using Result = R;
    using Params = std::tuple<A...>;
    static constexpr std::size_t arity = sizeof...(A);
};
template <class R, class K, class... A>
struct MethodTraits<R (K::*)(A...) const> : MethodTraits<R (K::*)(A...)> {};
template <class R, class K, class... A>
struct MethodTraits<R (K::*)(A...) noexcept> : MethodTraits<R (K::*)(A...)> {};
template <class R, class K, class... A>
struct MethodTraits<R (K::*)(A...) const noexcept> : MethodTraits<R (K::*)(A...)> {};

// The same split for free and static function pointers. A lambda doesn't match either form; it has
// to go through the overload that takes an arity and a body.
template <class F>
struct FunctionTraits;
template <class R, class... A>
struct FunctionTraits<R (*)(A...)> {
    using Result = R;
    using Params = std::tuple<A...>;
    static constexpr std::size_t arity = sizeof...(A);
};
template <class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R (*)(A...)> {};

// Argument i with the trailing defaults applied: a missing or null argument takes
// the default given for its position.
inline const Dynamic& argOrDefault(Args args, std::size_t i, std::size_t arity, const std::vector<Dynamic>& defaults) {
    const Dynamic& a = arg(args, i);
    if (!a.isNull()) return a;
    // Defaults line up with the last parameters. With arity 3 and one default, firstDefault is 2,
    // so a null at position 2 takes defaults[0] while a null at position 1 stays null. The list
    // must not be longer than the arity, since this subtraction is unsigned.
    std::size_t firstDefault = arity - defaults.size();
    if (i >= firstDefault) return defaults[i - firstDefault];
    return a;
}

template <class Params, class Call, std::size_t... I>
Dynamic invokeWith(Call&& call, Args args, const std::vector<Dynamic>& defaults, CastMode mode,
                   std::index_sequence<I...>) {
    constexpr std::size_t n = sizeof...(I);
    using R = decltype(call(fromDynamic<std::tuple_element_t<I, Params>>(Dynamic(), mode)...));
    // A void result can't be passed to toDynamic, so that case has its own branch and answers
    // null.
    if constexpr (std::is_void_v<R>) {
        call(fromDynamic<std::tuple_element_t<I, Params>>(argOrDefault(args, I, n, defaults), mode)...);
        return {};
    } else {
        return toDynamic(call(fromDynamic<std::tuple_element_t<I, Params>>(argOrDefault(args, I, n, defaults), mode)...));
    }
}

}  // namespace detail

// Every lambda built here casts Object& to C& without a check. That holds because by-name access
// looks members up from the object's own classInfo() towards its bases, so a record of C is met
// only on a C or a class derived from it. A class must therefore report its real ClassInfo, with
// its real base.
template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // Constructor from converted arguments (trailing defaults for null ones).
    template <class... A>
    ClassBuilder& constructor(std::vector<Dynamic> defaults = {}, CastMode mode = CastMode::Lenient) {
        info_.setFactory([defaults = std::move(defaults), mode](Args args) -> Ref<Object> {
            Ref<Object> out;
            detail::invokeWith<std::tuple<A...>>(
                [&](auto&&... a) {
                    // The new object leaves through `out`, already as a Ref<Object>. The 0 gives
                    // invokeWith a plain number to convert, and that result is dropped.
                    out = make<C>(std::forward<decltype(a)>(a)...);
                    return 0;
                },
                args, defaults, mode, std::index_sequence_for<A...>{});
            return out;
        });
        return *this;
    }

    // An entry holds one factory, so a later call to this or to constructor replaces the earlier
    // one.
    ClassBuilder& factory(ClassInfo::Factory f) {
        info_.setFactory(std::move(f));
        return *this;
    }

    template <class T, class K>
    ClassBuilder& field(std::string name, T K::*ptr) {
        // K may be a base of C, which lets a class register an inherited data member. The setter
        // converts in the default Strict mode: writing 2.9 to an int32 field stores 2, while
        // writing an object of the wrong class to a Ref field throws "Invalid cast".
        Member m;
        m.kind = Member::Kind::Field;
        m.name = std::move(name);
        m.get = [ptr](Object& o) { return toDynamic(static_cast<C&>(o).*ptr); };
        m.set = [ptr](Object& o, const Dynamic& v) { static_cast<C&>(o).*ptr = fromDynamic<T>(v); };
        info_.addMember(std::move(m));
        return *this;
    }

    // A field that can be read but not written by name.
    template <class T, class K>
    ClassBuilder& readOnlyField(std::string name, T K::*ptr) {
        // `set` stays empty, and that is what marks the member read-only: a by-name write passes
        // over it and, if no base takes the name, ends in "Invalid field:".
        Member m;
        m.kind = Member::Kind::Field;
        m.name = std::move(name);
        m.get = [ptr](Object& o) { return toDynamic(static_cast<C&>(o).*ptr); };
        info_.addMember(std::move(m));
        return *this;
    }

    // A field computed by code (read and optionally write).
    ClassBuilder& computedField(std::string name, std::function<Dynamic(C&)> get,
                                std::function<void(C&, const Dynamic&)> set = {}) {
        Member m;
        m.kind = Member::Kind::Field;
        m.name = std::move(name);
        m.get = [get = std::move(get)](Object& o) { return get(static_cast<C&>(o)); };
        // The test has to come before wrapping. A lambda around an empty function would make m.set
        // look present, and a write would then fail inside the call instead of being refused as an
        // invalid field.
        if (set) m.set = [set = std::move(set)](Object& o, const Dynamic& v) { set(static_cast<C&>(o), v); };
        info_.addMember(std::move(m));
        return *this;
    }

    // A property answered in accessor mode only; `listed` puts it in fields().
    template <class G, class S>
    ClassBuilder& property(std::string name, G getter, S setter, bool listed = false) {
        Member m;
        m.kind = Member::Kind::Property;
        m.name = std::move(name);
        m.listed = listed;
        m.get = [getter](Object& o) { return toDynamic((static_cast<C&>(o).*getter)()); };
        // Passing nullptr as the setter makes the property read-only. Otherwise the value is
        // converted to the setter's first parameter type, and whatever the setter returns is
        // dropped.
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            using P = std::tuple_element_t<0, typename detail::MethodTraits<S>::Params>;
            m.set = [setter](Object& o, const Dynamic& v) { (static_cast<C&>(o).*setter)(fromDynamic<P>(v)); };
        }
        info_.addMember(std::move(m));
        return *this;
    }

    // Methods convert in Strict mode unless told otherwise, whereas constructors and static
    // functions default to Lenient. A wrong object passed to a Ref parameter thus throws here but
    // arrives as null there.
    template <class M>
    ClassBuilder& method(std::string name, M ptr, std::vector<Dynamic> defaults = {}, CastMode mode = CastMode::Strict) {
        using T = detail::MethodTraits<M>;
        Member m;
        m.kind = Member::Kind::Method;
        m.name = std::move(name);
        m.arity = static_cast<std::int32_t>(T::arity);
        m.invoke = [ptr, defaults = std::move(defaults), mode](Object& o, Args args) {
            C& self = static_cast<C&>(o);
            return detail::invokeWith<typename T::Params>(
                [&](auto&&... a) -> decltype(auto) { return (self.*ptr)(std::forward<decltype(a)>(a)...); }, args,
                defaults, mode, std::make_index_sequence<T::arity>{});
        };
        info_.addMember(std::move(m));
        return *this;
    }

    // A method answered by a part the object hands out (`part` gives it): by
    // name it is the object's, in C++ the part's.
    template <class P, class M>
    ClassBuilder& method(std::string name, P& (C::*part)(), M ptr, std::vector<Dynamic> defaults = {},
                         CastMode mode = CastMode::Strict) {
        using T = detail::MethodTraits<M>;
        static_assert(std::is_base_of_v<typename T::Class, P>, "the method is not the part's");
        Member m;
        m.kind = Member::Kind::Method;
        m.name = std::move(name);
        m.arity = static_cast<std::int32_t>(T::arity);
        m.invoke = [part, ptr, defaults = std::move(defaults), mode](Object& o, Args args) {
            // The part is fetched again on each call, so the method follows the object if it hands
            // out a different part later.
            P& self = (static_cast<C&>(o).*part)();
            return detail::invokeWith<typename T::Params>(
                [&](auto&&... a) -> decltype(auto) { return (self.*ptr)(std::forward<decltype(a)>(a)...); }, args,
                defaults, mode, std::make_index_sequence<T::arity>{});
        };
        info_.addMember(std::move(m));
        return *this;
    }

    // A method written against the argument list directly.
    ClassBuilder& method(std::string name, std::int32_t arity, std::function<Dynamic(C&, Args)> body) {
        Member m;
        m.kind = Member::Kind::Method;
        m.name = std::move(name);
        m.arity = arity;
        // The body gets the raw arguments, with no defaults and no conversion. The arity is not
        // checked against them, so the body has to cope with a short list, for instance by reading
        // through arg().
        m.invoke = [body = std::move(body)](Object& o, Args args) { return body(static_cast<C&>(o), args); };
        info_.addMember(std::move(m));
        return *this;
    }

    // A static variable read and written by name through its address.
    template <class T>
    ClassBuilder& staticVar(std::string name, T* ptr, bool writable = true) {
        Static s;
        s.name = std::move(name);
        // Both lambdas keep the bare address, so the variable must live as long as the class
        // entry, which is the whole run.
        s.get = [ptr] { return toDynamic(*ptr); };
        if (writable) s.set = [ptr](const Dynamic& v) { *ptr = fromDynamic<T>(v); };
        info_.addStatic(std::move(s));
        return *this;
    }

    // For statics that need code to read or write. Leaving `set` empty makes a write by name raise
    // "Invalid field:".
    ClassBuilder& staticValue(std::string name, std::function<Dynamic()> get,
                              std::function<void(const Dynamic&)> set = {}) {
        Static s;
        s.name = std::move(name);
        s.get = std::move(get);
        s.set = std::move(set);
        info_.addStatic(std::move(s));
        return *this;
    }

    // A static that exists but is not reachable by name.
    ClassBuilder& hiddenStatic(std::string name) {
        Static s;
        s.name = std::move(name);
        // The record still appears in statics(), but by name it reads as null, is reported as
        // absent and refuses writes.
        s.reachable = false;
        info_.addStatic(std::move(s));
        return *this;
    }

    template <class F>
    ClassBuilder& staticFunction(std::string name, F ptr, std::vector<Dynamic> defaults = {},
                                 CastMode mode = CastMode::Lenient) {
        using T = detail::FunctionTraits<F>;
        Static s;
        s.name = std::move(name);
        s.arity = static_cast<std::int32_t>(T::arity);
        s.invoke = [ptr, defaults = std::move(defaults), mode](Args args) {
            return detail::invokeWith<typename T::Params>(
                [&](auto&&... a) -> decltype(auto) { return ptr(std::forward<decltype(a)>(a)...); }, args, defaults,
                mode, std::make_index_sequence<T::arity>{});
        };
        info_.addStatic(std::move(s));
        return *this;
    }

    // `body` must not be empty: a filled `invoke` is what marks a static as a function, and
    // without it the name would read as a variable with no getter.
    ClassBuilder& staticFunction(std::string name, std::int32_t arity, std::function<Dynamic(Args)> body) {
        Static s;
        s.name = std::move(name);
        s.arity = arity;
        s.invoke = std::move(body);
        info_.addStatic(std::move(s));
        return *this;
    }

private:
    ClassInfo& info_;
};

// Defines and registers the entry of class C; see the example at the top.
template <class C>
const ClassInfo& define(std::string name, const ClassInfo* base, const std::function<void(ClassBuilder<C>&)>& build) {
    // Capturing by reference is enough because defineClass runs the callback before it returns. An
    // empty `build` is allowed and gives an entry without members or factory, as Object's own
    // entry has.
    return defineClass(std::move(name), base, [&](ClassInfo& info) {
        ClassBuilder<C> b(info);
        if (build) build(b);
    });
}

}  // namespace runtime
