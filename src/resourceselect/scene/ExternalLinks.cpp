/*
 * Supplies the scene's link table and fixed texts. The texts are function statics, built on the
 * first call, so the returned references stay valid until the process shuts down.
 */
#include "resourceselect/scene/ExternalLinks.h"

namespace {

// Neutral addresses under the reserved example domain until the project has
// pages of its own.
const ExternalLinkTable kLinks{{
    {"访问作者主页", "作者主页", "https://example.org/veskara/author"},
    {"访问同好会论坛", "同好会", "https://example.org/veskara/forum"},
    {"访问系列讨论区", "讨论区", "https://example.org/veskara/board"},
    {"访问GitHub仓库", "GitHub", "https://example.org/veskara/source"},
}};

// Borrowed, not owned: the table must outlive its use here, until null is set again.
const ExternalLinkTable* testTable = nullptr;

constexpr const char* kThanked = "示例贡献者甲、示例贡献者乙";

}  // namespace

const ExternalLinkTable& externalLinks()
{
    // Chosen on each call, so a replacement shows at the next call; a reference taken earlier
    // still points to the old table.
    return testTable ? *testTable : kLinks;
}

void setExternalLinksForTesting(const ExternalLinkTable* table)
{
    testTable = table;
}

const std::string& creditsThanksLine(bool compact)
{
    // Both forms are built on the first call, whichever one is asked for.
    static const std::string normal = std::string("特别感谢：") + kThanked;
    static const std::string shortForm = std::string("感谢：") + kThanked;
    return compact ? shortForm : normal;
}

const std::string& creditsCommunityLine()
{
    static const std::string line = "同好会论坛、系列讨论区";
    return line;
}

const std::string& cheatHelpText()
{
    static const std::string text =
        "游戏内：系统 → 选项 → 作弊设置\n"
        "触屏可直接操作；键盘快捷键如下：\n"
        "Shift+F12：开启 / 关闭作弊\n"
        "Shift+T：切换无敌（免伤、内力/体力不减）\n"
        "Shift+Q：补满生命、内力、体力\n"
        "Shift+W：修炼武功升1级，最高10级\n"
        "Shift+E：角色升1级\n"
        "Shift+R：增加100000两银子";
    return text;
}
