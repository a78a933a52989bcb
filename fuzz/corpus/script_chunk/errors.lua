local ok, e = pcall(error, {code = 1})
local t = setmetatable({}, {__index = function(t, k) return k .. "!" end})
print(t.x)
error("stop here", 2)
