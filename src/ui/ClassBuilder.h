// Builds a class's registry entry from its C++ members: property getters and
// setters, methods and std::function events become PropertyInfo, MethodInfo
// and EventInfo with their type tags deduced from the C++ types. Used in the
// .cpp files that define StaticClass().
//
//   const ClassInfo& TButton::StaticClass() {
//     static const ClassInfo info = ClassBuilder<TButton, TButtonControl>()
//         .Property("Default", &TButton::Default, &TButton::SetDefault)
//         .Build();
//     return info;
//   }
#pragma once

#include <any>
#include <array>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "ui/Component.h"

namespace ui {

// Specialised (with UI_ENUM) for every enumeration a property or event uses.
template <class E>
struct EnumName;

// The name is the type exactly as written in the macro call: UI_ENUM(TCheckBoxState) gives
// "TCheckBoxState", the spelling ClassLibrary.cpp lists, while a qualified name would carry its
// qualifier along. The macro specialises a template, so it belongs at namespace scope in ui, and
// the caller supplies the closing semicolon.
#define UI_ENUM(Type_)                                        \
  template <>                                                 \
  struct EnumName<Type_> {                                    \
    static constexpr std::string_view Value = #Type_;         \
  }

// Specialised for the classes that are not TObject (the graphics objects):
// their registry entry.
template <class T>
struct ForeignClass;

namespace reflection {

// Non-class types such as int give false. A class has to be complete here, because is_base_of
// looks at its bases.
template <class T>
inline constexpr bool IsFramework = std::is_base_of_v<TObject, T>;

// The fallback for a T without a ForeignClass specialisation. The primary template is only
// declared, so naming its Get() fails quietly inside the void_t below and leaves this false
// instead of stopping the compiler.
template <class T, class = void>
inline constexpr bool IsForeign = false;
// The ForeignClass specialisation must be visible before the first use with that T, since the
// answer is fixed from then on.
template <class T>
inline constexpr bool IsForeign<T, std::void_t<decltype(ForeignClass<T>::Get())>> = true;

template <class T, class = void>
inline constexpr bool IsEnum = false;
// An enumeration without UI_ENUM matches none of the Traits below, so using it in a property or
// event is a compile error rather than a wrong type tag.
template <class T>
inline constexpr bool IsEnum<T, std::void_t<decltype(EnumName<T>::Value)>> = true;

template <class T>
struct IsSet : std::false_type {};
// Element gives back E, from which the set's type name is taken.
template <class E>
struct IsSet<TSet<E>> : std::true_type {
  using Element = E;
};

// The instance behind a reference, of class C.
template <class C>
C& SelfAs(const ObjectRef& self) {
  // Tested first, so that the class checks below work on a real object.
  if (self.IsNil()) throw EReflectionError("Access to a nil object");
  if constexpr (IsFramework<C>) {
    // Descendants pass: a TCheckBox is accepted where C is TButtonControl, but refused where C is
    // TButton.
    C* object = dynamic_cast<C*>(self.AsTObject());
    if (!object) throw EReflectionError("The object is no " + std::string(C::StaticClassName));
    return *object;
  } else {
    // Foreign classes need not share a C++ base, so the check follows the registry's own parent
    // links instead of a dynamic_cast.
    if (!self.ClassOf() || !self.ClassOf()->InheritsFrom(ForeignClass<C>::Get()))
      throw EReflectionError("The object is no " + ForeignClass<C>::Get().Name);
    // The static_cast itself tests nothing; it relies on the registry check just above.
    return *static_cast<C*>(self.Pointer());
  }
}

// How a C++ type crosses the registry.
template <class T, class = void>
struct Traits;

template <>
struct Traits<bool> {
  static TypeRef Type() { return {TypeTag::Boolean, "Boolean"}; }
  static Value To(bool v) { return v; }
  static bool From(const Value& v) { return v.AsBoolean(); }
};
// bool and char are left out because they have type tags of their own.
template <class T>
struct Traits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>>> {
  static TypeRef Type() {
    // The order of the tests matters: the 8 and 16 bit unsigned types must be caught before the
    // general unsigned case, which would name them Cardinal.
    if constexpr (std::is_same_v<T, std::uint8_t>) return {TypeTag::Integer, "Byte"};
    else if constexpr (std::is_same_v<T, std::uint16_t>) return {TypeTag::Integer, "Word"};
    else if constexpr (std::is_unsigned_v<T>) return {TypeTag::Cardinal, "Cardinal"};
    else return {TypeTag::Integer, "Integer"};
  }
  // Integers of every width travel as int64, so an unsigned 32 bit 4294967295 stays positive.
  static Value To(T v) { return static_cast<std::int64_t>(v); }
  // Narrows without a range check: 300 for a Byte arrives as 44.
  static T From(const Value& v) { return static_cast<T>(v.AsInteger()); }
};
template <>
struct Traits<char> {
  static TypeRef Type() { return {TypeTag::Char, "Char"}; }
  static Value To(char v) { return v; }
  static char From(const Value& v) { return v.AsChar(); }
};
template <>
struct Traits<std::string> {
  static TypeRef Type() { return {TypeTag::String, "String"}; }
  static Value To(const std::string& v) { return v; }
  static std::string From(const Value& v) { return v.AsString(); }
};
template <>
struct Traits<std::string_view> {
  static TypeRef Type() { return {TypeTag::String, "String"}; }
  // Copies the characters, since the view may refer to a buffer that is gone before the Value is.
  static Value To(std::string_view v) { return std::string(v); }
  // Refers to the value's own string, which outlives the call it is passed to.
  static std::string_view From(const Value& v) { return v.AsString(); }
};
template <>
struct Traits<TRect> {
  static TypeRef Type() { return {TypeTag::Rect, "TRect"}; }
  static Value To(const TRect& v) { return v; }
  static TRect From(const Value& v) { return v.AsRect(); }
};
// An enumeration travels as its ordinal number; the type name is what ties that number to a list
// of value names.
template <class E>
struct Traits<E, std::enable_if_t<IsEnum<E>>> {
  static TypeRef Type() { return {TypeTag::Enum, std::string(EnumName<E>::Value)}; }
  static Value To(E v) { return static_cast<std::int64_t>(v); }
  // The ordinal is not compared with the enumeration's range.
  static E From(const Value& v) { return static_cast<E>(v.AsInteger()); }
};
template <class S>
struct Traits<S, std::enable_if_t<IsSet<S>::value>> {
  // The name is that of the element type; the tag Set tells it apart from a single value of that
  // enumeration.
  static TypeRef Type() { return {TypeTag::Set, std::string(EnumName<typename IsSet<S>::Element>::Value)}; }
  static Value To(S v) { return static_cast<std::int64_t>(v.ToBits()); }
  // Keeps the low 32 bits, so the elements of a set have to fit into 32 bits.
  static S From(const Value& v) { return S::FromBits(static_cast<std::uint32_t>(v.AsInteger())); }
};
// Objects cross as pointers, without a copy and without a change of ownership in this code. T may
// be const.
template <class T>
struct Traits<T*, std::enable_if_t<IsFramework<T> || IsForeign<T>>> {
  static TypeRef Type() {
    if constexpr (IsFramework<T>) return {TypeTag::Object, std::string(T::StaticClassName)};
    else return {TypeTag::Object, ForeignClass<T>::Get().Name};
  }
  static Value To(T* v) {
    // The registry has no notion of const, so it is cast away. The step to TObject* lets the
    // compiler adjust the address to the base class before the Value takes it.
    if constexpr (IsFramework<T>) return Value(static_cast<TObject*>(const_cast<std::remove_const_t<T>*>(v)));
    else return Value(ObjectRef(const_cast<std::remove_const_t<T>*>(v), ForeignClass<std::remove_const_t<T>>::Get()));
  }
  static T* From(const Value& v) {
    ObjectRef ref = v.AsObject();
    // Nil is a valid value for a pointer. An object of the wrong class is not turned into nullptr:
    // SelfAs throws.
    if (ref.IsNil()) return nullptr;
    return &SelfAs<std::remove_const_t<T>>(ref);
  }
};

template <class T>
using Plain = std::remove_cvref_t<T>;

// A parameter or result type as it crosses: references to objects travel as pointers.
template <class T>
struct Crossing {
  using Type = Plain<T>;
  // The general case converts the value. T can itself be a reference such as const std::string&;
  // Plain strips it to find the Traits.
  static Value To(const T& v) { return Traits<Type>::To(v); }
};
// A getter returning a reference to an object hands scripts that very object, so changes made
// through it reach the owner. Without this case the general one would look for Traits of the
// object type itself, and there are none.
template <class T>
  requires(IsFramework<Plain<T>> || IsForeign<Plain<T>>)
struct Crossing<T&> {
  using Type = Plain<T>*;
  static Value To(T& v) { return Traits<Type>::To(&v); }
};

// Must name the same type that Crossing and Argument convert to: object references are described
// like pointers to the object, other references like the plain value.
template <class T>
TypeRef TypeOf() {
  if constexpr (std::is_void_v<T>) return {TypeTag::Void, ""};
  else if constexpr (std::is_lvalue_reference_v<T> && (IsFramework<Plain<T>> || IsForeign<Plain<T>>))
    return Traits<Plain<T>*>::Type();
  else return Traits<Plain<T>>::Type();
}

// Argument i converted for a parameter of type P.
template <class P>
decltype(auto) Argument(Value& v) {
  if constexpr (std::is_lvalue_reference_v<P> && (IsFramework<Plain<P>> || IsForeign<Plain<P>>)) {
    // From has already thrown if the object is of another class, so nullptr here means nil.
    Plain<P>* object = Traits<Plain<P>*>::From(v);
    if (!object) throw EReflectionError("A nil object was passed where an object is needed");
    // The return type decltype(auto) keeps this a reference to the object itself; plain auto would
    // try to copy it.
    return static_cast<P>(*object);
  } else {
    return Traits<Plain<P>>::From(v);
  }
}

// True for WORD& or char&, which a callee can change for its caller. False for const std::string&,
// and for object references such as TCanvas&, where the object is shared and nothing has to be
// copied back.
template <class P>
inline constexpr bool IsVarParam =
    std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> &&
    !(IsFramework<Plain<P>> || IsForeign<Plain<P>>);

// Describes the parameters P in order. Types and var flags come from the C++ signature, so only
// the names can be incomplete.
template <class... P>
std::vector<ParamInfo> ParamList(std::initializer_list<const char*> names) {
  std::vector<ParamInfo> params;
  std::vector<TypeRef> types{TypeOf<P>()...};
  std::vector<bool> isVar{IsVarParam<P>...};
  auto name = names.begin();
  for (std::size_t i = 0; i < types.size(); ++i) {
    // A missing name is made from the position: two parameters with the single name "Index" become
    // "Index" and "P2". Surplus names are ignored.
    std::string paramName = name != names.end() ? *name++ : "P" + std::to_string(i + 1);
    params.push_back({paramName, types[i], isVar[i]});
  }
  return params;
}

}  // namespace reflection

// Each call adds to Info and returns the builder, so calls chain until Build() hands the entry
// over. The stored functions capture member pointers and no object: they receive the instance as
// an ObjectRef and check its class with SelfAs on every call, which throws for nil or a foreign
// object. Parent is void for a class without a C++ parent in the registry.
template <class C, class Parent = void>
class ClassBuilder {
 public:
  // A framework class falls back to its StaticClassName; any other class has to pass its name, or
  // the entry's name stays empty.
  explicit ClassBuilder(std::string name = "") {
    if constexpr (reflection::IsFramework<C>) Info.Name = name.empty() ? std::string(C::StaticClassName) : name;
    else Info.Name = name;
    // Asking for the parent builds its entry first. Only the address is kept, so the parent's
    // entry must be a lasting object such as the static in StaticClass().
    if constexpr (!std::is_void_v<Parent>) Info.Parent = &ParentClass();
    Info.IsComponent = std::is_base_of_v<TComponent, C>;
    Info.IsTObject = reflection::IsFramework<C>;
    // Has to be if constexpr: for an abstract class, or one without a default constructor,
    // make_unique<C> would not compile. Such classes keep an empty Factory.
    if constexpr (reflection::IsFramework<C> && !std::is_abstract_v<C> && std::is_default_constructible_v<C>)
      Info.Factory = [] { return std::unique_ptr<TObject>(std::make_unique<C>()); };
  }

  // The parent class when it is not a C++ base (the graphics objects).
  ClassBuilder& InheritFrom(const ClassInfo& parent) {
    // Replaces a parent set by the constructor. The address is kept, so parent must outlive this
    // entry.
    Info.Parent = &parent;
    return *this;
  }

  // Marks the class abstract for scripts (no Create).
  ClassBuilder& Abstract() {
    Info.Factory = nullptr;
    return *this;
  }

  // A property from a getter (a member function without arguments) and an
  // optional setter (void (C::*)(V)); typeName overrides the deduced type
  // name ("TColor"). An overloaded getter needs a static_cast.
  template <class Getter, class Setter = std::nullptr_t>
  ClassBuilder& Property(const char* name, Getter getter, Setter setter = nullptr, const char* typeName = nullptr,
                         bool published = true) {
    using R = decltype((std::declval<C&>().*getter)());
    PropertyInfo info;
    info.Name = name;
    // The type comes from the getter, not from the setter, whose parameter may differ: a getter
    // returning const std::string& can go with a setter taking std::string_view.
    info.Type = reflection::TypeOf<R>();
    // Changes the name alone; the tag, and so the way values are converted, stays as deduced.
    if (typeName) info.Type.Name = typeName;
    info.Published = published;
    info.Get = [getter](const ObjectRef& self, const Value&) {
      C& object = reflection::SelfAs<C>(self);
      return reflection::Crossing<R>::To((object.*getter)());
    };
    // Without a setter Set stays empty, which marks the property as read-only.
    if constexpr (!std::is_same_v<Setter, std::nullptr_t>) {
      info.Set = [setter](const ObjectRef& self, const Value&, const Value& value) {
        C& object = reflection::SelfAs<C>(self);
        // Assign deduces V from the setter's signature, which cannot be read off the type Setter
        // here.
        Assign(object, setter, value);
      };
    }
    Info.Properties.push_back(std::move(info));
    return *this;
  }
  // A public (not published) property.
  template <class Getter, class Setter = std::nullptr_t>
  ClassBuilder& PublicProperty(const char* name, Getter getter, Setter setter = nullptr,
                               const char* typeName = nullptr) {
    return Property(name, getter, setter, typeName, false);
  }
  // A write-only property.
  template <class V, class Owner>
  ClassBuilder& WriteOnlyProperty(const char* name, void (Owner::*setter)(V), bool published = false) {
    PropertyInfo info;
    info.Name = name;
    info.Type = reflection::TypeOf<V>();
    info.Published = published;
    // Get stays empty, the counterpart of a read-only property. Argument just reads the value, so
    // the const_cast below changes nothing in it.
    info.Set = [setter](const ObjectRef& self, const Value&, const Value& value) {
      C& object = reflection::SelfAs<C>(self);
      (object.*setter)(reflection::Argument<V>(const_cast<Value&>(value)));
    };
    Info.Properties.push_back(std::move(info));
    return *this;
  }
  // An indexed property: R (C::*)(I) const and void (C::*)(I, V).
  template <class R, class I, class Owner, class Setter = std::nullptr_t>
  ClassBuilder& IndexedProperty(const char* name, R (Owner::*getter)(I) const, Setter setter = nullptr,
                                const char* typeName = nullptr) {
    PropertyInfo info;
    info.Name = name;
    info.Type = reflection::TypeOf<R>();
    if (typeName) info.Type.Name = typeName;
    info.Published = false;
    // IndexType describes the index; Get and Set receive the index as their second argument, which
    // plain properties ignore.
    info.IndexType = reflection::TypeOf<I>();
    info.Get = [getter](const ObjectRef& self, const Value& index) {
      C& object = reflection::SelfAs<C>(self);
      // Argument takes a non-const Value&, hence the local copy. It also keeps a string index
      // alive while the getter runs.
      Value i = index;
      return reflection::Crossing<R>::To((object.*getter)(reflection::Argument<I>(i)));
    };
    if constexpr (!std::is_same_v<Setter, std::nullptr_t>) {
      info.Set = [setter](const ObjectRef& self, const Value& index, const Value& value) {
        C& object = reflection::SelfAs<C>(self);
        AssignIndexed(object, setter, index, value);
      };
    }
    Info.Properties.push_back(std::move(info));
    return *this;
  }

  // A method; names gives the parameter names.
  template <class R, class Owner, class... P>
  ClassBuilder& Method(const char* name, R (Owner::*method)(P...), std::initializer_list<const char*> names = {}) {
    // The lambda hides whether the method is const, so both overloads share AddMethod. The
    // explicit -> R keeps a returned reference a reference; a deduced type would decay it to a
    // copy.
    return AddMethod<R, P...>(name, names, [method](C& object, auto&&... args) -> R {
      return (object.*method)(std::forward<decltype(args)>(args)...);
    });
  }
  template <class R, class Owner, class... P>
  ClassBuilder& Method(const char* name, R (Owner::*method)(P...) const,
                       std::initializer_list<const char*> names = {}) {
    return AddMethod<R, P...>(name, names, [method](C& object, auto&&... args) -> R {
      return (object.*method)(std::forward<decltype(args)>(args)...);
    });
  }

  // An event member of type std::function<void(P...)>; typeName as "TNotifyEvent".
  template <class Owner, class... P>
  ClassBuilder& Event(const char* name, std::function<void(P...)> Owner::*member, const char* typeName,
                      std::initializer_list<const char*> names = {}) {
    using Handler = std::function<void(P...)>;
    EventInfo info;
    info.Name = name;
    info.Type = {TypeTag::Event, typeName};
    info.Params = reflection::ParamList<P...>(names);
    info.IsAssigned = [member](const ObjectRef& self) {
      return static_cast<bool>(reflection::SelfAs<C>(self).*member);
    };
    // Binding replaces the member's handler, and an empty handler clears it. The closure below
    // holds its own copy of the generic handler.
    info.Bind = [member](const ObjectRef& self, GenericHandler handler) {
      C& object = reflection::SelfAs<C>(self);
      if (!handler) {
        object.*member = nullptr;
        return;
      }
      object.*member = [handler](P... args) {
        // The array lives on the stack for this one call, so a handler must not keep the span it
        // is given.
        std::array<Value, sizeof...(P)> values{reflection::Crossing<P>::To(args)...};
        handler(std::span<Value>(values.data(), values.size()));
        // Brings changed var parameters back to the code that fired the event. For (TObject*
        // sender, char& key), position 0 is skipped and key is read from values[1], so a handler
        // that stores #0 there swallows the key.
        WriteBack<0, P...>(values, args...);
      };
    };
    info.Invoke = [member](const ObjectRef& self, std::span<Value> args) {
      C& object = reflection::SelfAs<C>(self);
      // An event without a handler is silently skipped, before the arguments are even counted.
      if (!(object.*member)) return;
      if (args.size() != sizeof...(P)) throw EReflectionError("Wrong number of event arguments");
      InvokeHandler<P...>(object.*member, args, std::index_sequence_for<P...>());
    };
    // Saves a copy of the typed std::function, so a handler set from C++ survives a later Bind and
    // can be put back.
    info.Save = [member](const ObjectRef& self) { return std::any(reflection::SelfAs<C>(self).*member); };
    // saved has to come from Save of an event with the same signature, or any_cast throws. An
    // empty any clears the event.
    info.Restore = [member](const ObjectRef& self, const std::any& saved) {
      reflection::SelfAs<C>(self).*member = saved.has_value() ? std::any_cast<Handler>(saved) : Handler();
    };
    Info.Events.push_back(std::move(info));
    return *this;
  }

  // Moves the entry out, so it is the last call on a builder and is made once.
  ClassInfo Build() { return std::move(Info); }

 private:
  static const ClassInfo& ParentClass() {
    if constexpr (reflection::IsFramework<Parent>) return Parent::StaticClass();
    else return ForeignClass<Parent>::Get();
  }

  template <class Owner, class V>
  static void Assign(C& object, void (Owner::*setter)(V), const Value& value) {
    // The copy lives until the setter returns, so a std::string_view parameter refers to valid
    // text during the call.
    Value v = value;
    (object.*setter)(reflection::Argument<V>(v));
  }
  template <class Owner, class I, class V>
  static void AssignIndexed(C& object, void (Owner::*setter)(I, V), const Value& index, const Value& value) {
    Value i = index;
    Value v = value;
    (object.*setter)(reflection::Argument<I>(i), reflection::Argument<V>(v));
  }

  // R and P are given explicitly and Call is deduced; const and non-const methods arrive here
  // alike.
  template <class R, class... P, class Call>
  ClassBuilder& AddMethod(const char* name, std::initializer_list<const char*> names, Call call) {
    MethodInfo info;
    info.Name = name;
    info.Params = reflection::ParamList<P...>(names);
    info.Result = reflection::TypeOf<R>();
    info.Invoke = [call](const ObjectRef& self, std::span<Value> args) -> Value {
      // The count must match exactly: default arguments of the C++ method are not part of its
      // member pointer type.
      if (args.size() != sizeof...(P)) throw EReflectionError("Wrong number of arguments");
      C& object = reflection::SelfAs<C>(self);
      return CallWith<R, P...>(object, call, args, std::index_sequence_for<P...>());
    };
    Info.Methods.push_back(std::move(info));
    return *this;
  }

  // Holds a converted argument: var parameters are written back after the call.
  template <class P>
  struct Slot {
    using Stored = std::conditional_t<reflection::IsVarParam<P>, reflection::Plain<P>,
                                      decltype(reflection::Argument<P>(std::declval<Value&>()))>;
    // For an object reference Stored is itself a reference, so the method works on the caller's
    // object. For a var parameter it is a plain value whose address Get() passes on, and otherwise
    // the converted value.
    Stored Held;
    explicit Slot(Value& v) : Held(reflection::Argument<P>(v)) {}
    P Get() {
      if constexpr (reflection::IsVarParam<P>) return Held;
      else return static_cast<P>(Held);
    }
    // Does nothing unless P is a var parameter, so callers can run it over every slot.
    void Back(Value& v) {
      if constexpr (reflection::IsVarParam<P>) v = reflection::Traits<reflection::Plain<P>>::To(Held);
    }
  };

  template <class R, class... P, class Call, std::size_t... I>
  static Value CallWith(C& object, Call& call, std::span<Value> args, std::index_sequence<I...>) {
    // Every argument is converted before the call, from left to right, so one of the wrong class
    // throws before the method has done anything. The slots also keep the converted values alive
    // until the write-back.
    std::tuple<Slot<P>...> slots{Slot<P>(args[I])...};
    if constexpr (std::is_void_v<R>) {
      call(object, std::get<I>(slots).Get()...);
      (std::get<I>(slots).Back(args[I]), ...);
      return Value();
    } else {
      Value result = reflection::Crossing<R>::To(call(object, std::get<I>(slots).Get()...));
      (std::get<I>(slots).Back(args[I]), ...);
      return result;
    }
  }

  // Like CallWith without a result: var parameters the handler changed end up in args, where the
  // script side can read them.
  template <class... P, std::size_t... I>
  static void InvokeHandler(const std::function<void(P...)>& handler, std::span<Value> args,
                            std::index_sequence<I...>) {
    std::tuple<Slot<P>...> slots{Slot<P>(args[I])...};
    handler(std::get<I>(slots).Get()...);
    (std::get<I>(slots).Back(args[I]), ...);
  }

  // Walks the parameters with N as the position in values; First is the declared type, which
  // decides whether there is anything to copy back.
  template <std::size_t N, class First, class... Rest, std::size_t Count, class FirstArg, class... RestArgs>
  static void WriteBack(std::array<Value, Count>& values, FirstArg&& first, RestArgs&&... rest) {
    if constexpr (reflection::IsVarParam<First>) first = reflection::Traits<reflection::Plain<First>>::From(values[N]);
    if constexpr (sizeof...(Rest) > 0) WriteBack<N + 1, Rest...>(values, rest...);
  }
  // Taken for an event without parameters, where there is no First to match.
  template <std::size_t N, std::size_t Count>
  static void WriteBack(std::array<Value, Count>&) {}

  ClassInfo Info;
};

}  // namespace ui
