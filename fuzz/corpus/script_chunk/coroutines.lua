local co = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b * 2 end)
local first = co(1)
local second = co(first)
repeat n = (n or 0) + 1 until n > 1000
t = {} for i = 1, 100000 do t[i] = string.rep("x", i % 64) end
