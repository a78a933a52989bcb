/*
 * Reads one slot's partner list from the current save root and puts it in place of the present
 * partners. `load` checks the file, collects its sections in whichever naming form it uses and
 * builds all characters before it touches the live list. A refusal therefore returns false with a
 * message and leaves the present partners standing. A missing file or a character template is no
 * error and ends with success. For saves of older engines, equipment is restored while the
 * characters are being built.
 */
#include "PartnerManager.h"
#include "PartnerFileName.h"

#include "actors/NPCManager.h"
#include "actors/lists/ListFileCommon.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "npc/core/NPCPool.h"
#include "npc/inifile/NPCIniValues.h"
#include "npc/levels/StrictIniInt.h"
#include "npc/partner/PartnerFeature.h"
#include "npc/partner/PartnerRecordFile.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniResourceFile.h"
#include "platform/log/Log.h"
#include "platform/text/SemanticVersion.h"
#include "save/folders/SaveRoot.h"
#include "world/LiveWorld.h"

namespace {

constexpr std::int32_t kPartnerFileReadLimit = 16 * 1024 * 1024;
// Saves from engines before this one kept partner equipment only in the
// character's inventory record.
constexpr std::string_view kFirstVersionWithPartnerEquipment = "1.1.5";

// The section names a partner file may use: its own "Partner000" form, an
// NPC list's "NPC000" form, or sections numbered from "1".
enum class SectionForm { Partner, NpcList, Numbered };

SectionForm sectionFormOf(const INIReader& document)
{
    // The first section of each form is probed, the native one first. If none exists the native
    // form is assumed, and the list then stops at its very first section.
    if (document.hasSection("Partner000"))
        return SectionForm::Partner;
    if (document.hasSection("NPC000"))
        return SectionForm::NpcList;
    if (document.hasSection("1"))
        return SectionForm::Numbered;
    return SectionForm::Partner;
}

std::string partnerSectionName(SectionForm form, std::int32_t index)
{
    switch (form) {
    case SectionForm::NpcList:
        return ListFiles::sectionName("NPC", index);
    case SectionForm::Numbered:
        // Numbered sections start at 1, so index 0 reads section "1".
        return std::to_string(index + 1);
    default:
        return ListFiles::sectionName("Partner", index);
    }
}

// The sections of the file that are present, logging where a list stops
// short of its count.
std::vector<std::string> partnerSections(const INIReader& document, std::int32_t count, const std::string& path)
{
    std::vector<std::string> sections;
    const SectionForm form = sectionFormOf(document);
    for (std::int32_t i = 0; i < count; ++i) {
        std::string name = partnerSectionName(form, i);
        if (!document.hasSection(name)) {
            logMessage("PartnerManager: compatible partner list %s stops before missing section %s\n", path.c_str(),
                       name.c_str());
            // Reading ends at the first gap: with a count of 5 and sections 0, 1 and 3 present,
            // two partners load and section 3 is never looked at.
            break;
        }
        sections.push_back(std::move(name));
    }
    return sections;
}

// Counts what will remain once the partners are taken out, skipping empty entries, so that the
// capacity check compares the right total.
std::size_t nonPartnerCount(const NPCManager& npcs)
{
    std::size_t count = 0;
    for (const std::shared_ptr<NPC>& npc : npcs.npcs())
        if (npc && npc->Kind != NPCKind::Partner)
            ++count;
    return count;
}

// Whether the save was written by an engine before partner sections kept
// their equipment; a save without "game.ini" is taken as current.
bool isLegacySave(const std::string& saveFolder)
{
    INIReader game;
    if (readIniResourceFile(saveFolder + "game.ini", game, kPartnerFileReadLimit, INIReader::lowerCaseKeys) !=
        IniResourceStatus::Loaded)
        return false;
    // A loaded file without a version entry counts as 1.0.0 and so as legacy. A version that can't
    // be parsed counts as current, and so does exactly 1.1.5.
    const SemanticVersion written = parseSemanticVersion(game.getString("Save", "EngineVersion", "1.0.0"));
    return written.status == SemanticVersionStatus::Ok &&
           compareSemanticVersions(written, parseSemanticVersion(kFirstVersionWithPartnerEquipment)) < 0;
}

void setMessage(std::string* message, const char* text, const std::string& name)
{
    if (message)
        *message = text + name;
}

}  // namespace

bool PartnerManager::load(std::int32_t slot, std::string* message)
{
    // Cleared first, so that text from an earlier call can't be mistaken for a refusal of this
    // one.
    if (message)
        message->clear();
    const std::string saveFolder = SaveFileManager::currentSaveRoot();
    const std::string name = PartnerFileName::forSlot(slot);
    const std::string path = saveFolder + name;
    const LiveWorld* world = LiveWorld::current();
    NPCManager* npcs = world ? world->npcManager().get() : nullptr;

    INIReader document;
    const std::int32_t status = readIniResourceFile(path, document, kPartnerFileReadLimit, INIReader::lowerCaseKeys);
    if (status == IniResourceStatus::Missing) {
        reset();
        return true;
    }
    if (status != IniResourceStatus::Loaded) {
        logMessage("PartnerManager: invalid partner file %s\n", path.c_str());
        setMessage(message, "同伴数据文件无法读取或格式错误：", name);
        return false;
    }
    // A file with Init or Common but no Head describes a single character. It is accepted as an
    // empty list, so the present partners still leave.
    if (!document.hasSection("Head") && (document.hasSection("Init") || document.hasSection("Common"))) {
        logMessage("PartnerManager: compatible NPC template %s is not a partner list; loading an empty list\n",
                   path.c_str());
        releaseDetachedPartners();
        removePartnersFromList();
        return true;
    }
    std::int32_t count = 0;
    // An invalid count refuses the whole load here, before sections are read or partners removed.
    if (!readStrictIniInt(document, "Head", "Count", 0, static_cast<std::int32_t>(NPCManager::kMaxNpcs), count)) {
        logMessage("PartnerManager: invalid partner count in %s\n", path.c_str());
        setMessage(message, "同伴数据数量无效：", name);
        return false;
    }
    const std::vector<std::string> sections = partnerSections(document, count, path);
    // The current partners do not count: the file's replace them.
    if (npcs && nonPartnerCount(*npcs) + sections.size() > NPCManager::kMaxNpcs) {
        logMessage("PartnerManager: partner list exceeds runtime capacity in %s\n", path.c_str());
        setMessage(message, "同伴数量超过运行上限：", name);
        return false;
    }

    // `isLegacySave` reads another file, so it stands last and runs only when the feature is on
    // and there are partners to restore.
    const bool legacy = PartnerFeature::isOn() && !sections.empty() && isLegacySave(saveFolder);
    std::vector<std::shared_ptr<NPC>> loaded;
    loaded.reserve(sections.size());
    for (const std::string& section : sections) {
        std::shared_ptr<NPC> npc = npcs ? npcs->createNpc() : NPCPool::make();
        npc->loadFromIni(document, section);
        // Runs after `loadFromIni`, which would otherwise read the section over the restored
        // state. The level is taken from the section again, 1 when absent.
        if (legacy)
            restoreLegacyPartner(*npc, NPCIni::readInt32(document, section, "Level", 1));
        loaded.push_back(std::move(npc));
    }

    // All checks are behind us. The old partners go before the new ones are added, which the
    // capacity check above counted on.
    releaseDetachedPartners();
    removePartnersFromList();
    if (npcs) {
        for (const std::shared_ptr<NPC>& npc : loaded)
            npcs->addNpc(npc, false);
    }
    return true;
}
