-- Reading a VST3 plug-in's state as ardour saves it in a session file.
-- Loaded with dofile; returns the helpers.

local base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"

local function decodeBase64(text)
    text = text:gsub("[^%w%+/]", "")
    local bytes = {}
    local bits, count = 0, 0
    for i = 1, #text do
        bits = ((bits << 6) | (base64Alphabet:find(text:sub(i, i), 1, true) - 1)) & 0xFFFF
        count = count + 6
        if count >= 8 then
            count = count - 8
            bytes[#bytes + 1] = string.char((bits >> count) & 0xFF)
        end
    end
    return table.concat(bytes)
end

-- The component's part of a VST3 state chunk: "VST3", version, class id,
-- then the offset of a list of (id, offset, size) entries.
local function componentState(chunk)
    if chunk:sub(1, 4) ~= "VST3" then
        return nil
    end
    local listOffset = string.unpack("<i8", chunk, 41)
    if chunk:sub(listOffset + 1, listOffset + 4) ~= "List" then
        return nil
    end
    local entries = string.unpack("<i4", chunk, listOffset + 5)
    for i = 0, entries - 1 do
        local at = listOffset + 9 + i * 20
        local id = chunk:sub(at, at + 3)
        local offset, size = string.unpack("<i8<i8", chunk, at + 4)
        if id == "Comp" then
            return chunk:sub(offset + 1, offset + size)
        end
    end
    return nil
end

-- The first VST3 plug-in's component state in a saved session file.
local function sessionComponentState(sessionFile)
    local xml = ARDOUR.LuaAPI.file_get_contents(sessionFile)
    local encoded = xml and xml:match("<vst3[^>]*>.-<chunk>([^<]*)</chunk>")
    return encoded and componentState(decodeBase64(encoded)) or nil
end

return {decodeBase64 = decodeBase64, componentState = componentState, sessionComponentState = sessionComponentState}
