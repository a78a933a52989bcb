// The component registry and what every component inherits from
// BaseComponent: priority, the flags word on freeing, INI file reading.
#include "ComponentFixture.h"

#include "ui/components/containers/ImageContainer.h"
#include "ui/components/containers/Panel.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/element/ElementFlags.h"

#include <limits>
#include <map>

namespace {

using namespace ComponentTest;

// Every type the registry offers; each component issue adds its own.
const std::vector<std::string> kExpectedTypeNames{
    "Button",   "CheckBox", "ChooseTextButton", "ColumnImage", "DragButton", "DragRoundButton", "FadeMask",
    "FlatScrollbar", "FlatTextButton", "ImageContainer", "Item", "Joystick", "Label", "ListBox", "MemoText",
    "RoundButton", "Scrollbar", "TalkLabel", "TextButton", "TransImage", "VideoPlayer"};

// Element names of the classes that do not carry their type name.
const std::map<std::string, std::string> kElementNames{
    {"Button", "button"},
    {"CheckBox", "button"},
    {"ColumnImage", "ImageContainer"},
    {"FadeMask", "Element"},
    {"DragRoundButton", "button"},
    {"FlatScrollbar", "flatscrollbar"},
    {"ListBox", "Element"},
    {"MemoText", "Memo"},
    {"Scrollbar", "Element"},
    {"Joystick", "button"},
    {"RoundButton", "button"},
    {"ChooseTextButton", "choosetextbutton"},
    {"FlatTextButton", "flattextbutton"},
    {"TextButton", "textbutton"},
};

// The expected list is compared in order, and names() returns byte order, so a new type has to be
// inserted at its sorted place. A class whose element name differs from its type name also needs
// an entry in kElementNames.
TEST(ComponentRegistryTest, TheProgramRegistryHoldsEveryComponentType)
{
    ComponentRegistry& registry = ComponentRegistry::instance();
    EXPECT_EQ(registry.names(), kExpectedTypeNames);
    for (const std::string& typeName : kExpectedTypeNames) {
        const auto first = registry.create(typeName);
        const auto second = registry.create(typeName);
        ASSERT_NE(first, nullptr) << typeName;
        EXPECT_NE(first, second) << "each creation makes a new component";
        // A type without an entry is expected to carry its own name: ImageContainer stays
        // ImageContainer, while MemoText is looked up and expected as Memo.
        const auto named = kElementNames.find(typeName);
        EXPECT_EQ(first->name, named == kElementNames.end() ? typeName : named->second)
            << "the element name is the type name unless the class gives another";
        EXPECT_TRUE(registry.contains(typeName));
    }
    // The temporary shared pointer lives until the end of the full expression, so the raw pointer
    // is still valid when it is compared.
    EXPECT_NE(dynamic_cast<ImageContainer*>(registry.create("ImageContainer").get()), nullptr);
}

TEST(ComponentRegistryTest, NamesMatchExactlyAndUnknownNamesGiveNull)
{
    ComponentRegistry& registry = ComponentRegistry::instance();
    // Wrong case, a trailing space, an element name ("button"), a class that exists but is not
    // registered (Panel), and the empty name. None is trimmed or folded into a match.
    for (const char* typeName : {"imagecontainer", "IMAGECONTAINER", "ImageContainer ", "button", "Panel", ""}) {
        EXPECT_EQ(registry.create(typeName), nullptr) << typeName;
        EXPECT_FALSE(registry.contains(typeName)) << typeName;
    }
}

TEST(ComponentRegistryTest, ASecondRegistrationReplacesTheFirstAndNamesAreInByteOrder)
{
    ComponentRegistry registry;
    EXPECT_TRUE(registry.names().empty());
    // Builds a factory that stamps its label on the component, so the name of a created component
    // tells which registration made it. The label is captured as a bare pointer, which is fine for
    // string literals because they last as long as the program.
    auto made = [](const char* label) {
        return [label] {
            auto component = std::make_shared<BaseComponent>();
            component->name = label;
            return component;
        };
    };
    registry.registerType("Button", made("first"));
    registry.registerType("Button", made("second"));
    ASSERT_NE(registry.create("Button"), nullptr);
    EXPECT_EQ(registry.create("Button")->name, "second");
    EXPECT_EQ(registry.create("button"), nullptr);

    for (const char* typeName : {"b", "_", "a", "B", "Ab"})
        registry.registerType(typeName, made(typeName));
    // Capitals sort before the underscore and the underscore before small letters. "B" precedes
    // "Button" because it is a prefix of it, and "Button" appears once although it was registered
    // twice.
    EXPECT_EQ(registry.names(), (std::vector<std::string>{"Ab", "B", "Button", "_", "a", "b"}));
}

TEST(BaseComponentTest, DefaultsAndTheFlagsWordOnFreeing)
{
    auto plain = std::make_shared<BaseComponent>();
    EXPECT_EQ(plain->priority, 42);
    EXPECT_EQ(plain->flags, 0u);

    auto picture = std::make_shared<ImageContainer>();
    EXPECT_EQ(picture->priority, 37);
    EXPECT_EQ(picture->name, "ImageContainer");
    EXPECT_FALSE(picture->hitTestable);

    auto panel = std::make_shared<Panel>();
    EXPECT_EQ(panel->name, "ImageContainer");
    EXPECT_FALSE(panel->hitTestable);

    // Plain components and pictures keep a reported click across freeing; a panel starts over.
    for (const auto& [component, kept] : std::vector<std::pair<std::shared_ptr<BaseComponent>, bool>>{
             {plain, true}, {picture, true}, {panel, false}}) {
        // Set by hand in place of a real click, so the check below depends solely on whether the
        // class clears the word when freed.
        component->flags = ElementFlags::kClicked;
        component->freeResource();
        EXPECT_EQ(component->flags, kept ? ElementFlags::kClicked : 0u) << component->name;
    }
}

class BaseComponentIniTest : public ComponentTest::ComponentTest {};

TEST_F(BaseComponentIniTest, AMissingOrEmptyFileIsLoggedAndKeepsTheDefaults)
{
    writePackFile("ui/empty.ini", std::string_view(""));
    // Larger than the cap: refused as a whole, never read in part.
    writePackFile("ui/huge.ini", "[Init]\r\nLeft=5\r\n;" + std::string(ComponentIni::kMaxIniFileBytes, 'x') + "\r\n");
    // Beside the collection, so out of reach of every resource path.
    folder.writeFile("outside.ini", "[Init]\r\nLeft=5\r\n");
    const std::string outside = (folder / "outside.ini").string();
    // The huge file and the one outside both hold Left=5, so x staying 0 shows that no part of
    // them was applied. The outside file is tried by climbing and by absolute path, and the last
    // entry is the empty path.
    for (const std::string& path :
         {std::string("ui/missing.ini"), std::string("ui/empty.ini"), std::string("ui/huge.ini"),
          std::string("..\\..\\outside.ini"), outside, std::string()}) {
        auto picture = std::make_shared<ImageContainer>();
        // Captures must not overlap, so each pass ends its own with GetCapturedStderr before the
        // next pass begins another.
        testing::internal::CaptureStderr();
        picture->loadIni(path);
        const std::string log = testing::internal::GetCapturedStderr();
        // The path has to be logged exactly as it was passed in. The newline in the search text
        // pins its end, which for the empty path means that nothing follows the colon and space.
        EXPECT_NE(log.find("no ini file: " + path + "\n"), std::string::npos) << log;
        EXPECT_EQ(picture->priority, 37) << path;
        EXPECT_EQ(picture->name, "ImageContainer") << path;
        EXPECT_EQ(picture->x, 0) << path;
        EXPECT_EQ(picture->frameIndex, -1) << path;
    }
}

TEST_F(BaseComponentIniTest, BadLinesLeaveTheGoodOnesInForce)
{
    writePackFile("ui/Picture.ini",
                  std::string_view("[Init]\r\nLeft=12\r\nthis line is not a key\r\nTop=34\r\n[broken\r\nWidth=56\r\n"));
    auto picture = std::make_shared<ImageContainer>();
    // The leading backslash and the different case still have to find ui/Picture.ini.
    picture->loadIni("\\UI\\picture.ini");
    EXPECT_EQ(picture->x, 12);
    EXPECT_EQ(picture->y, 34);
    // Width follows the unclosed "[broken" line and still counts, so a malformed header does not
    // end the [Init] section.
    EXPECT_EQ(picture->w, 56);
}

TEST_F(BaseComponentIniTest, IntegersAreClampedToThirtyTwoBits)
{
    auto picture = std::make_shared<ImageContainer>();
    // Left and Top lie outside the range and are clamped, while the two hexadecimal values are
    // exactly the limits and must come through unchanged. Frame is 2^32 + 2, which plain
    // truncation would turn into the believable frame 2.
    picture->initFromIni(iniOf("[Init]\nLeft=99999999999\nTop=-99999999999\nWidth=0x7FFFFFFF\nHeight=-0x80000000\n"
                               "Frame=4294967298\n"));
    EXPECT_EQ(picture->x, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(picture->y, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(picture->w, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(picture->h, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(picture->frameIndex, std::numeric_limits<std::int32_t>::max()) << "not wrapped to 2";
}

}  // namespace
