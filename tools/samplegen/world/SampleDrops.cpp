/*
 * Produces everything a beaten enemy can leave behind: four pickup objects with their resource
 * files and painted pictures, the scripts that run when one is used, and the vest with its icon.
 * Each picture is a function from a pixel's column and row to a colour, where 0 leaves the pixel
 * empty. The blade and herb scripts name goods whose item files are not made here but by
 * sampleGoodsFiles, so both sets belong in the pack.
 */
#include "SampleDrops.h"

#include "SampleGoods.h"
#include "SamplePainting.h"
#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace SampleGen {

namespace {

using SpriteFixtures::SpriteFrame;

// A pickup lying on its tile: a 32 x 32 picture whose row 26 is the tile's
// centre (an ASF frame's anchor lies 16 pixels below its "bottom" row).
std::vector<std::uint8_t> pickupSprite(const SpriteFrame& frame)
{
    SpriteFixtures::AsfOptions options;
    options.left = 16;
    options.bottom = 26;
    return SpriteFixtures::encodeAsf(32, 32, {frame}, options).bytes;
}

// The blade is a diagonal band three pixels thick along x + y = 26, cut off to the left of column
// 8.
SpriteFrame blade()
{
    // A short blade lying across the tile, its hilt to the lower left.
    return samplePainted(32, 32, [](std::int32_t x, std::int32_t y) {
        // At (20, 6) this is 0, at (19, 6) it is -1, the light upper edge.
        const int along = x - (26 - y);  // 0 on the blade's line
        if (x >= 8 && x <= 27 && along >= -1 && along <= 1)
            return sampleOpaque(along == -1 ? 0xF0F4F8u : 0xA8B4C0u);
        // A diamond around (7, 21) with its four tips cut off by the box. The blade is tested
        // first, so it covers the guard where they meet, as at (8, 19).
        if (x >= 5 && x <= 9 && y >= 19 && y <= 23 && std::abs(x - 7) + std::abs(y - 21) <= 3)
            return sampleOpaque(0x8A5A20u);  // the guard
        return 0u;
    });
}

SpriteFrame vest()
{
    return samplePainted(32, 32, [](std::int32_t x, std::int32_t y) {
        const bool body = x >= 9 && x <= 22 && y >= 10 && y <= 26;
        const bool sleeves = y >= 10 && y <= 15 && x >= 5 && x <= 26;
        const bool neck = y <= 12 && x >= 14 && x <= 17;
        // The neck is tested along with the outline because it cuts a hole into the body: columns
        // 14 to 17 stay empty down to row 12.
        if (!(body || sleeves) || neck)
            return 0u;
        // Columns 15 and 16 are the middle of the body's 9 to 22 and form the seam.
        return sampleOpaque(x == 15 || x == 16 ? 0x6A5030u : 0xA88858u);
    });
}

SpriteFrame coins()
{
    return samplePainted(32, 32, [](std::int32_t x, std::int32_t y) {
        // Three flat ellipses, 5 pixels in half-width and 3 in half-height. The first match
        // returns, so the earlier coin in the list lies on top. Adding 0.5 measures from the
        // pixel's centre, which makes the dark mark two columns wide: 11 and 12 on the first coin.
        for (const auto& [cx, cy] : {std::pair{12.0, 22.0}, std::pair{19.0, 23.0}, std::pair{16.0, 19.0}}) {
            const double dx = (x + 0.5 - cx) / 5.0;
            const double dy = (y + 0.5 - cy) / 3.0;
            if (dx * dx + dy * dy <= 1.0)
                return sampleOpaque(std::abs(x + 0.5 - cx) < 1.0 ? 0x806010u : 0xE8C040u);
        }
        return 0u;
    });
}

SpriteFrame herbs()
{
    return samplePainted(32, 32, [](std::int32_t x, std::int32_t y) {
        // The angle only shifts a leaf, it does not tilt it: the outer two stand about 2.9 pixels
        // to either side and slightly lower than the middle one. The left leaf is tested first and
        // so covers part of the middle one.
        for (const double angle : {-0.5, 0.0, 0.5}) {
            const double dx = x + 0.5 - (16.0 + std::sin(angle) * 6.0);
            const double dy = y + 0.5 - (17.0 - std::cos(angle) * 2.0);
            if ((dx * dx) / 9.0 + (dy * dy) / 49.0 <= 1.0)
                return sampleOpaque(angle == 0.0 ? 0x4CA040u : 0x3C8434u);
        }
        return y >= 23 && y <= 26 && x >= 14 && x <= 17 ? sampleOpaque(0x8A6A30u) : 0u;
    });
}

struct Pickup {
    const char* objectFile;  // under "ini/obj/"
    const char* name;
    const char* resource;    // under "ini/objres/", its picture under "asf/object/"
    SpriteFrame (*picture)();
};

std::string pickupObjectText(const Pickup& pickup)
{
    return std::string("[Init]\r\nObjName=") + pickup.name + "\r\nKind=7\r\nObjFile=" + pickup.resource + "\r\n";
}

// "drop-weapon.ini" becomes "drop-weapon.asf". A name without a dot simply gets the ending added,
// since substr then takes the whole string.
std::string asfName(const std::string& resource)
{
    return resource.substr(0, resource.rfind('.')) + ".asf";
}

std::string pickupScript(const std::string& comment, const std::string& command)
{
    // Using a drop picks it up: the engine removes it after its script.
    return "-- " + comment + "\r\n" + command + "\r\n";
}

// "ini/goods/sample-blade.ini" gives "sample-blade.ini". Without a slash, rfind's npos plus 1
// wraps to 0 and the whole path comes back.
std::string leaf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

// The Icon name has to match the picture that sampleDropFiles adds under "asf/goods/".
std::string vestText()
{
    return "[Init]\r\n"
           "Name=布甲\r\n"
           "Kind=1\r\n"
           "Part=Body\r\n"
           "Intro=粗布缝成的短甲，挡得住野猪的獠牙。\r\n"
           "Icon=sample-vest-icon.asf\r\n"
           "Defend=6\r\n"
           "SellPrice=60\r\n";
}

SpriteFrame vestIcon()
{
    const SpriteFrame big = vest();
    // The icon is the picture's middle 24 x 24.
    return samplePainted(24, 24, [&big](std::int32_t x, std::int32_t y) {
        // Skips 5 rows and 4 columns of the 32 wide picture: (0, 0) reads index 164 and (23, 23)
        // reads 923, within the 1024 pixels. The vest itself spans columns 5 to 26 and rows 10 to
        // 26, so nothing of it is cut off.
        return big.pixels[static_cast<std::size_t>((y + 5) * 32 + x + 4)];
    });
}

}  // namespace

std::vector<SampleFile> sampleDropFiles()
{
    // This table must stay above the local string `blade`, which hides the painting function of
    // that name from there on.
    static const Pickup kPickups[] = {
        {"可捡武器.ini", "青钢刀", "drop-weapon.ini", blade},
        {"可捡防具.ini", "布甲", "drop-armour.ini", vest},
        {"可捡钱.ini", "铜钱", "drop-money.ini", coins},
        {"可捡药品.ini", "草药", "drop-medicine.ini", herbs},
    };
    std::vector<SampleFile> files;
    for (const Pickup& pickup : kPickups) {
        files.push_back(sampleTextFile(std::string("ini/obj/") + pickup.objectFile, pickupObjectText(pickup)));
        files.push_back(sampleTextFile(std::string("ini/objres/") + pickup.resource,
                                       "[common]\r\nImage=" + asfName(pickup.resource) + "\r\n"));
        files.push_back({"asf/object/" + asfName(pickup.resource), pickupSprite(pickup.picture())});
    }
    // The engine names the scripts after the drop's level index, 1 to 7.
    const std::string blade = leaf(kSampleRandomItem);
    const std::string vestFile = leaf(kSampleArmour);
    const std::string herb = leaf(kSampleConsumable);
    // The level changes only the file name for weapons and armour; for money it also sets the
    // amount, so level 3 gives 150 and level 7 gives 350.
    for (int level = 1; level <= 7; ++level) {
        const std::string index = std::to_string(level);
        files.push_back(sampleTextFile("script/common/" + index + "级武器.txt",
                                       pickupScript("A blade the enemy dropped.", "addgoods(\"" + blade + "\", 1)")));
        files.push_back(sampleTextFile("script/common/" + index + "级防具.txt",
                                       pickupScript("A vest the enemy dropped.", "addgoods(\"" + vestFile + "\", 1)")));
        files.push_back(sampleTextFile(
            "script/common/" + index + "级钱.txt",
            pickupScript("The enemy's purse.", "addmoney(" + std::to_string(kSampleDropMoneyPerLevel * level) + ")")));
    }
    // The four grades differ in name only: each script gives one herb.
    for (const char* grade : {"低级", "中级", "高级", "特级"})
        files.push_back(sampleTextFile(std::string("script/common/") + grade + "药品.txt",
                                       pickupScript("Herbs the enemy carried.", "addgoods(\"" + herb + "\", 1)")));
    files.push_back(sampleTextFile(kSampleArmour, vestText()));
    files.push_back({"asf/goods/sample-vest-icon.asf", SpriteFixtures::encodeAsf(24, 24, {vestIcon()}).bytes});
    return files;
}

}  // namespace SampleGen
