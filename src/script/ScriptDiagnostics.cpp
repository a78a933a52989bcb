#include "script/ScriptDiagnostics.h"

#include <cctype>

void describeLuaError(ScriptRunResult& result, std::int32_t status, const std::string& message,
                      const std::string& chunkName, std::string_view /*source*/)
{
    result.status = status;
    result.line = 0;
    result.column = 0;
    result.message = message;

    std::string_view name = chunkName;
    if (name.starts_with('@'))
        name.remove_prefix(1);
    const std::string prefix = std::string(name) + ":";
    if (!message.starts_with(prefix))
        return;
    std::size_t at = prefix.size();
    std::uint64_t line = 0;
    const std::size_t digitsStart = at;
    while (at < message.size() && std::isdigit(static_cast<unsigned char>(message[at]))) {
        line = line * 10 + static_cast<std::uint64_t>(message[at] - '0');
        if (line > 0xFFFFFFFFull)
            return;
        ++at;
    }
    if (at == digitsStart || line == 0 || at >= message.size() || message[at] != ':')
        return;
    ++at;
    while (at < message.size() && std::isspace(static_cast<unsigned char>(message[at])))
        ++at;
    result.line = static_cast<std::uint32_t>(line);
    result.message = message.substr(at);
}
