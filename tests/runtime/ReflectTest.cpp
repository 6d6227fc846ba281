// By-name access through the class registry.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "runtime/ClassBuilder.h"
#include "runtime/Error.h"
#include "runtime/IntMap.h"

using namespace runtime;

namespace {

// Smallest registered class; it serves as the type of an object field and of a function parameter.
class Shape : public Object {
    RUNTIME_CLASS()
public:
    std::int32_t sides = 0;
};

// Supplies inherited fields. As a class that is not a Shape, it is also the wrong type in the
// conversion tests.
class Base : public Object {
    RUNTIME_CLASS()
public:
    std::string label = "base";
    double baseValue = 1.5;
};

// A part an object hands out; by name its operation is the object's.
class Tally {
public:
    // Adds to a running total and returns it, so the result shows which Tally was called and what
    // it had added before.
    std::int32_t add(std::int32_t a, std::int32_t b) {
        total += a + b;
        return total;
    }
    std::int32_t total = 0;
};

// Carries one member of each kind the registry can describe: fields of several types, a property,
// methods, a part's method, and static variables and functions.
class Sample : public Base {
    RUNTIME_CLASS()
public:
    Sample() = default;
    Sample(std::int32_t count, std::string name) : count(count), name(std::move(name)) {}

    std::int32_t count = 0;
    double speed = 0;
    bool visible = true;
    std::string name;
    Ref<Shape> shapeRef;
    Dynamic anything;
    Ref<Array> list;

    // A property without storage: answered only in accessor mode.
    Ref<Shape> get_shape() { return shapeRef; }
    // Returns the stored value, as a setter called by name has to give a result.
    Ref<Shape> set_shape(Ref<Shape> s) {
        shapeRef = std::move(s);
        return shapeRef;
    }

    double getX(bool round) { return round ? 3.0 : 3.25; }
    std::int32_t add(std::int32_t a, std::int32_t b) { return a + b; }
    // A flag that was not given counts as false, although visible starts out as true.
    void setAll(double v, std::optional<bool> flag) {
        speed = v;
        visible = flag.value_or(false);
    }

    Tally& tally() { return tally_; }

    static std::int32_t FRONT;
    static std::string PADDING;
    static double mpx;
    static std::int32_t twice(std::int32_t v) { return v * 2; }
    static std::string describe(Ref<Shape> s) { return s ? "shape" : "null"; }

private:
    Tally tally_;
};

std::int32_t Sample::FRONT = 0;
// Registered below by name only, as hidden, so that by-name access is refused while C++ code can
// still use it.
std::string Sample::PADDING = "=";
double Sample::mpx = 0;

const ClassInfo& Shape::staticClass() {
    // The static local makes the definition run once, on the first call, and later calls return
    // the same ClassInfo.
    static const ClassInfo& info = define<Shape>("test.Shape", &Object::staticClass(), [](ClassBuilder<Shape>& b) {
        b.constructor<>().field("sides", &Shape::sides);
    });
    return info;
}

const ClassInfo& Base::staticClass() {
    static const ClassInfo& info = define<Base>("test.Base", &Object::staticClass(), [](ClassBuilder<Base>& b) {
        b.field("label", &Base::label).field("baseValue", &Base::baseValue);
    });
    return info;
}

const ClassInfo& Sample::staticClass() {
    // Naming Base::staticClass() as the parent defines the base first and lets its fields answer
    // for a Sample.
    static const ClassInfo& info = define<Sample>("test.Sample", &Base::staticClass(), [](ClassBuilder<Sample>& b) {
        // The defaults for creation by name, 7 and "seven", differ from the initial values of the
        // fields, 0 and an empty text. A test can therefore tell which constructor ran.
        b.constructor<std::int32_t, std::string>({Dynamic(7), Dynamic("seven")})
            .field("count", &Sample::count)
            .field("speed", &Sample::speed)
            .field("visible", &Sample::visible)
            .field("name", &Sample::name)
            .field("shapeRef", &Sample::shapeRef)
            .property("shape", &Sample::get_shape, &Sample::set_shape, /*listed=*/true)
            .field("anything", &Sample::anything)
            .field("list", &Sample::list)
            .method("getX", &Sample::getX, {Dynamic(true)})
            .method("add", &Sample::add)
            .method("setAll", &Sample::setAll)
            .method("tally", &Sample::tally, &Tally::add, {Dynamic(10)})
            .staticVar("FRONT", &Sample::FRONT)
            .staticVar("mpx", &Sample::mpx)
            .hiddenStatic("PADDING")
            .staticFunction("twice", &Sample::twice)
            .staticFunction("describe", &Sample::describe);
    });
    return info;
}

// Returns the base type, so that the tests have to go through reflection by name.
Ref<Object> newSample() { return make<Sample>(); }

}  // namespace

TEST(Reflect, ReadingUnknownNamesGivesNullAndWritingThemFails) {
    auto o = newSample();
    EXPECT_TRUE(reflect::getField(o, "nope").isNull());
    EXPECT_TRUE(reflect::getProperty(o, "nope").isNull());
    try {
        // FAIL() is reached only if the write does not throw; a missing exception would otherwise
        // pass unnoticed.
        reflect::setField(o, "nope", Dynamic(1));
        FAIL() << "expected an error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.text(), "Invalid field:nope");
    }
    // Names are exact: case and length matter.
    EXPECT_TRUE(reflect::getField(o, "Count").isNull());
    // A name that is only the beginning of a field's name does not match it.
    EXPECT_TRUE(reflect::getField(o, "coun").isNull());
}

TEST(Reflect, WritesConvertToTheDeclaredType) {
    auto o = newSample();
    // Typed view of the same object, used at the end to check that the inherited field itself was
    // written.
    auto& s = static_cast<Sample&>(*o);
    struct Case {
        const char* field;
        Dynamic value;
        Dynamic expected;
    };
    // The cases write to one object in turn. 1e12 does not fit a 32-bit integer and stops at
    // 2147483647.
    const Case cases[] = {
        {"count", Dynamic(2.9), Dynamic(2)},       // truncates toward zero
        {"count", Dynamic(-2.9), Dynamic(-2)},
        {"count", Dynamic(), Dynamic(0)},          // null is 0
        {"count", Dynamic(std::nan("")), Dynamic(0)},
        {"count", Dynamic(1e12), Dynamic(2147483647)},
        {"speed", Dynamic(4), Dynamic(4.0)},
        {"speed", Dynamic(), Dynamic(0.0)},
        {"visible", Dynamic(), Dynamic(false)},    // null is false
        {"visible", Dynamic(true), Dynamic(true)},
        {"name", Dynamic(12), Dynamic("12")},      // text form
        {"name", Dynamic(2.5), Dynamic("2.5")},
        {"anything", Dynamic("x"), Dynamic("x")},
        {"label", Dynamic("inherited"), Dynamic("inherited")},  // base class field
    };
    for (const Case& c : cases) {
        // The result is the value as given, not as stored: writing 2.9 to count returns 2.9, while
        // reading count gives 2.
        Dynamic back = reflect::setField(o, c.field, c.value);
        // NaN is not equal to itself, so that one case skips the comparison. isFloat() is tested
        // first, so floatValue() is read only from a float.
        if (!c.value.isFloat() || !std::isnan(c.value.floatValue())) {
            EXPECT_EQ(back, c.value) << c.field;  // the write gives the value back
        }
        EXPECT_EQ(reflect::getField(o, c.field), c.expected) << c.field << " <- " << c.value.toString();
    }
    EXPECT_EQ(s.label, "inherited");
}

TEST(Reflect, ObjectFieldsTakeTheirClassAndRefuseOthers) {
    auto o = newSample();
    auto shape = make<Shape>();
    reflect::setField(o, "shapeRef", Dynamic(shape));
    EXPECT_EQ(reflect::getField(o, "shapeRef"), Dynamic(shape));
    // Null is accepted and clears the reference.
    reflect::setField(o, "shapeRef", Dynamic());
    EXPECT_TRUE(reflect::getField(o, "shapeRef").isNull());
    // An object of an unrelated class is refused with an error, not turned into null. Numbers and
    // the wrong kind of container are refused in the same way.
    EXPECT_THROW(reflect::setField(o, "shapeRef", Dynamic(make<Base>())), ScriptError);
    EXPECT_THROW(reflect::setField(o, "shapeRef", Dynamic(3)), ScriptError);
    EXPECT_THROW(reflect::setField(o, "list", Dynamic(make<Map>())), ScriptError);
}

TEST(Reflect, PropertiesAnswerOnlyInAccessorMode) {
    auto o = newSample();
    auto shape = make<Shape>();
    // setField() looks for stored fields only, so it treats the property like an unknown name.
    // setProperty() goes through set_shape().
    EXPECT_THROW(reflect::setField(o, "shape", Dynamic(shape)), ScriptError);
    reflect::setProperty(o, "shape", Dynamic(shape));
    // The shape has been stored by now, yet a plain read of the property name still gives null.
    EXPECT_TRUE(reflect::getField(o, "shape").isNull());
    EXPECT_EQ(reflect::getProperty(o, "shape"), Dynamic(shape));
    // Plain fields answer in both modes.
    EXPECT_EQ(reflect::getProperty(o, "count"), Dynamic(0));
}

TEST(Reflect, MethodsGiveANewBoundClosureOnEachLookup) {
    auto o = newSample();
    Dynamic a = reflect::getField(o, "add");
    Dynamic b = reflect::getField(o, "add");
    ASSERT_TRUE(a.isFunction());
    EXPECT_FALSE(a == b);  // closures compare by identity
    EXPECT_EQ(a.asFunction()->arity(), 2);
    // Arguments are converted to the parameter types first: 3.7 becomes 3, and 2 + 3 is 5.
    EXPECT_EQ(a({Dynamic(2), Dynamic(3.7)}), Dynamic(5));
    EXPECT_EQ(a({Dynamic(2)}), Dynamic(2));  // missing arguments are null, so 0
    // A trailing default applies to a null argument.
    Dynamic getX = reflect::getField(o, "getX");
    // Null for round takes the registered default true, which gives 3.0. An explicit false gives
    // 3.25.
    EXPECT_EQ(getX({Dynamic()}), Dynamic(3.0));
    EXPECT_EQ(getX({Dynamic(false)}), Dynamic(3.25));
    // Optional parameters see null as "not given"; void methods give null.
    Dynamic r = reflect::callMethod(o, "setAll", std::vector<Dynamic>{Dynamic(2), Dynamic()});
    EXPECT_TRUE(r.isNull());
    // The null argument arrived as an empty optional, so value_or(false) cleared visible.
    EXPECT_FALSE(static_cast<Sample&>(*o).visible);
    // Writing a method name is not answered.
    EXPECT_THROW(reflect::setField(o, "add", Dynamic(1)), ScriptError);
}

TEST(Reflect, APartsMethodAnswersForTheObjectThatHandsThePartOut) {
    auto o = newSample();
    auto other = newSample();
    // tally was registered with the accessor and Tally::add together, so the name gives the part's
    // method bound to the part inside o.
    Dynamic tally = reflect::getField(o, "tally");
    ASSERT_TRUE(tally.isFunction());
    EXPECT_EQ(tally.asFunction()->arity(), 2);  // the part's parameters
    EXPECT_EQ(tally({Dynamic(2), Dynamic(3)}), Dynamic(5));
    // The trailing default applies as for the object's own methods.
    EXPECT_EQ(reflect::callMethod(o, "tally", std::vector<Dynamic>{Dynamic(1)}), Dynamic(16));
    // The closure call left 5 in the part. The second call added 1 and the default 10, which makes
    // 16.
    EXPECT_EQ(static_cast<Sample&>(*o).tally().total, 16);
    // Each object's own part.
    EXPECT_EQ(reflect::callMethod(other, "tally", std::vector<Dynamic>{Dynamic(1), Dynamic(1)}), Dynamic(2));
    EXPECT_EQ(static_cast<Sample&>(*o).tally().total, 16);
}

TEST(Reflect, FieldListingIsInDeclarationOrderThenTheBase) {
    auto o = newSample();
    // shape is in the list because it was registered with listed set to true. Methods and statics
    // are not in it.
    std::vector<std::string> expected{"count", "speed", "visible", "name",  "shapeRef", "shape",
                                      "anything", "list", "label",  "baseValue"};
    EXPECT_EQ(reflect::fields(o), expected);
}

TEST(Reflect, CreationByNameConvertsConstructorArguments) {
    // The arguments are converted like field writes: 4.9 becomes 4 for the count and the number 5
    // becomes the text "5".
    Ref<Object> o = ClassRegistry::create("test.Sample", std::vector<Dynamic>{Dynamic(4.9), Dynamic(5)});
    ASSERT_TRUE(o);
    EXPECT_EQ(reflect::getField(o, "count"), Dynamic(4));
    EXPECT_EQ(reflect::getField(o, "name"), Dynamic("5"));
    // With no arguments given, both registered defaults are used.
    Ref<Object> d = ClassRegistry::create("test.Sample", {});
    EXPECT_EQ(reflect::getField(d, "count"), Dynamic(7));
    EXPECT_EQ(reflect::getField(d, "name"), Dynamic("seven"));
    // An unknown class name gives a null reference and does not throw.
    EXPECT_FALSE(ClassRegistry::create("test.Missing", {}));
    // The registry hands out the same ClassInfo object that staticClass() returns, so classes can
    // be compared by address.
    EXPECT_EQ(ClassRegistry::find("test.Sample"), &Sample::staticClass());
    EXPECT_TRUE(Sample::staticClass().isSubclassOf(Base::staticClass()));
}

TEST(Reflect, StaticsReadWriteAndReachability) {
    const ClassInfo& cls = Sample::staticClass();
    EXPECT_EQ(reflect::getStatic(cls, "FRONT"), Dynamic(0));
    // Writes to statics convert like writes to fields, so 3.9 is stored as 3 in the C++ variable
    // itself.
    reflect::setStatic(cls, "FRONT", Dynamic(3.9));
    EXPECT_EQ(Sample::FRONT, 3);
    reflect::setStatic(cls, "mpx", Dynamic());
    EXPECT_EQ(Sample::mpx, 0.0);
    // Exists, but not by name: reads give null and writes fail.
    EXPECT_TRUE(reflect::getStatic(cls, "PADDING").isNull());
    EXPECT_FALSE(reflect::hasStatic(cls, "PADDING"));
    EXPECT_THROW(reflect::setStatic(cls, "PADDING", Dynamic("x")), ScriptError);
    // Functions: a new callable per lookup; cannot be written.
    Dynamic twice = reflect::getStatic(cls, "twice");
    // 2.6 is cut to 2 before the call, which gives 4 and not 5.
    EXPECT_EQ(twice({Dynamic(2.6)}), Dynamic(4));
    EXPECT_FALSE(twice == reflect::getStatic(cls, "twice"));
    EXPECT_THROW(reflect::setStatic(cls, "twice", Dynamic(1)), ScriptError);
    // Statics convert object arguments leniently: another type becomes null.
    Dynamic describe = reflect::getStatic(cls, "describe");
    // A Base is not a Shape, so the function receives null. The same mismatch on an object field
    // throws.
    EXPECT_EQ(describe({Dynamic(make<Base>())}), Dynamic("null"));
    EXPECT_EQ(describe({Dynamic(make<Shape>())}), Dynamic("shape"));
    // FRONT outlives the test, and the first check above expects it to be 0.
    Sample::FRONT = 0;
}

TEST(Reflect, ListsAndMapsAnswerByName) {
    auto list = make<Array>(std::initializer_list<Dynamic>{Dynamic(1), Dynamic("a")});
    EXPECT_EQ(reflect::getField(list, "length"), Dynamic(2));
    Dynamic copy = reflect::callMethod(list, "copy", {});
    ASSERT_TRUE(copy.isArray());
    EXPECT_FALSE(copy == Dynamic(list));
    // Changes the copy only; the original still has two elements.
    copy.asArray()->push(Dynamic(3));
    EXPECT_EQ(list->length(), 2);
    auto five = make<Array>(std::initializer_list<Dynamic>{Dynamic(1), Dynamic(2), Dynamic(3), Dynamic(4), Dynamic(5)});
    // A negative start counts from the end: -3 in a list of five is index 2, so the two elements
    // from there, 3 and 4, are cut out. The list itself changes and keeps 1, 2 and 5.
    Dynamic cut = reflect::callMethod(five, "splice", std::vector<Dynamic>{Dynamic(-3), Dynamic(2)});
    EXPECT_EQ(cut.toString(), "[3,4]");
    EXPECT_EQ(five->toString(), "[1,2,5]");
    auto ints = make<IntMap>();
    // Keys convert to integers as well, so 2.9 is stored under 2.
    reflect::callMethod(ints, "set", std::vector<Dynamic>{Dynamic(2.9), Dynamic("two")});
    EXPECT_EQ(ints->get(2), Dynamic("two"));
    EXPECT_EQ(reflect::callMethod(ints, "exists", std::vector<Dynamic>{Dynamic(3)}), Dynamic(false));
    auto map = make<Map>();
    reflect::callMethod(map, "set", std::vector<Dynamic>{Dynamic("k"), Dynamic(5)});
    // The value set by name is found again by name, so both calls reach the same map.
    EXPECT_EQ(reflect::callMethod(map, "get", std::vector<Dynamic>{Dynamic("k")}), Dynamic(5));
}
