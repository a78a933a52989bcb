// Reading and writing goods files.
#include "GoodsFile.h"

#include "Goods.h"
#include "GoodsFields.h"
#include "GoodsIniKeyReader.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/routing/ResourcePath.h"
#include "platform/text/StringUtils.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SaveRoot.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::string_view kGoodsFolder = "ini\\goods\\";

// True only for a file within the size limit that holds at least one byte. A failure leaves the
// buffer released and the size 0, so the caller can try another path with the same variables.
bool readNonEmpty(const std::string& path, FileBuffer& buffer, std::int32_t& size)
{
    if (File::readFileWithLimit(path, buffer, size, kGoodsFileLimit) && buffer && size > 0)
        return true;
    buffer.reset();
    size = 0;
    return false;
}

// A rolled instance lives in the current save folder and wins over the
// pack's definition of the same name; an empty file there does not count.
bool readGoodsBytes(const std::string& name, FileBuffer& buffer, std::int32_t& size)
{
    // The name is appended directly to the folder text; no separator is added here.
    const std::string savePath = SaveFileManager::currentSaveRoot() + name;
    if (File::exists(savePath) && readNonEmpty(savePath, buffer, size))
        return true;
    return readNonEmpty(std::string(kGoodsFolder) + name, buffer, size);
}

// Goods names come from packs, saves and scripts; one that is not a plain
// relative path must not reach the file layer joined to a folder.
bool isAcceptedName(std::string_view name)
{
    if (File::isValidResourcePath(name))
        return true;
    // The view need not end in a null, so the length is passed along, cut to 256 to keep a huge
    // name out of the log.
    logMessage("Goods: refused the goods file name \"%.*s\"\n", static_cast<int>(std::min<std::size_t>(name.size(), 256)),
               name.data());
    return false;
}

// Blank pieces are dropped, so "A, ,B" gives A and B. An empty result means no restriction on
// users.
std::vector<std::string> splitUsers(std::string_view text)
{
    std::vector<std::string> users;
    for (const std::string& piece : splitString(text, ",")) {
        const std::string_view user = trimGoodsValue(piece);
        if (!user.empty())
            users.emplace_back(user);
    }
    return users;
}

std::string joinUsers(const std::vector<std::string>& users, std::string_view separator)
{
    std::string text;
    for (const std::string& user : users) {
        if (!text.empty())
            text += separator;
        text += user;
    }
    return text;
}

}  // namespace

void readGoodsFields(const INIReader& document, Goods& goods)
{
    GoodsIniKeyReader reader(document, kGoodsSection, goods);
    // Kind takes no ranges or lists; a value beyond 32 bits is not a kind.
    const std::int64_t kind = document.getInteger(kGoodsSection, "Kind", 2);
    // The range is checked before the cast, since narrowing would turn 4294967296 into 0 and so
    // into a consumable.
    goods.kind = kind < std::numeric_limits<std::int32_t>::min() || kind > std::numeric_limits<std::int32_t>::max()
                     ? 2
                     : static_cast<std::int32_t>(kind);
    // Reading a number can also record its raw text as a random attribute: "10>20" sets the field
    // to 20 and keeps the text for rolling.
    for (const GoodsNumberField& entry : goodsNumberFields())
        goods.*(entry.field) = reader.readNumber(entry.key, entry.defaultValue);
    // The cooldown goes through the same reader, so it may be a range or a list too; a negative
    // result becomes 0.
    goods.coldMilliSeconds = std::max(reader.readNumber(kGoodsColdKey, 0), 0);
    goods.users = splitUsers(document.getString(kGoodsSection, "User", ""));
    for (const GoodsTextField& entry : goodsTextFields())
        goods.*(entry.field) = entry.choices ? reader.readText(entry.key)
                                             : document.getString(kGoodsSection, entry.key, "");
}

INIReader makeGoodsDocument(const Goods& goods)
{
    INIReader document;
    document.setInteger(kGoodsSection, "Kind", goods.kind);
    // Defaults are written as well, zeros included, unlike the texts below, where a missing key
    // already reads back as empty.
    for (const GoodsNumberField& entry : goodsNumberFields())
        document.setInteger(kGoodsSection, entry.key, goods.*(entry.field));
    document.setInteger(kGoodsSection, kGoodsColdKey, goods.coldMilliSeconds);
    if (!goods.users.empty())
        document.setString(kGoodsSection, "User", joinUsers(goods.users, ","));
    for (const GoodsTextField& entry : goodsTextFields()) {
        if (!(goods.*(entry.field)).empty())
            document.setString(kGoodsSection, entry.key, goods.*(entry.field));
    }
    return document;
}

std::string Goods::userListText() const
{
    // This separator is for display only; splitUsers cuts at the ASCII comma and would take this
    // text as a single name.
    return joinUsers(users, "，");
}

void Goods::loadFromIni(std::string_view itemFile)
{
    // Clearing comes first so nothing of the previous item survives a failed load. It also resets
    // fileName, so itemFile must not be a view into this item's own text.
    clear();
    fileName = itemFile;
    // From here on each early return leaves valid false but keeps the requested file name.
    if (!isAcceptedName(itemFile))
        return;
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!readGoodsBytes(fileName, buffer, size))
        return;
    const INIReader document = INIReader::fromText(buffer.get());
    if (document.parseError() != 0)
        return;
    readGoodsFields(document, *this);
    // Set last, once the document has parsed and the fields are filled.
    valid = true;
}

bool Goods::saveToIni(std::string_view itemFile) const
{
    if (itemFile.empty() || !isAcceptedName(itemFile))
        return false;
    const bool written =
        makeGoodsDocument(*this).saveToFile(SaveFileManager::currentSaveRoot() + std::string(itemFile));
    // The save layer is told only about a write that succeeded.
    if (written)
        SaveFileManager::onSaveFileWritten();
    return written;
}
