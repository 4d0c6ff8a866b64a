-- What the headless ardour sessions of the plug-in checks share: reading a
-- VST3 plug-in's state as ardour saves it, finding the track and its plug-in,
-- playing into it from the virtual keyboard and metering it. Loaded with
-- dofile; returns the helpers.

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

local function findTrack(name)
    for route in Session:get_routes():iter() do
        local track = route:to_track()
        if not track:isnil() and track:name() == name then
            return track
        end
    end
    return nil
end

-- The track's first plug-in insert, or nil.
local function instrumentInsert(track)
    local processor = track:nth_plugin(0)
    if processor:isnil() then
        return nil
    end
    return processor:to_insert()
end

-- The loudest of the track's audio channels in dB (the meter's first
-- channel is the MIDI one).
local function trackLevel(track)
    local meter = track:peak_meter()
    local level = -math.huge
    for channel = 1, 2 do
        level = math.max(level, meter:meter_level(channel, ARDOUR.MeterType.MeterPeak))
    end
    return level
end

-- The virtual keyboard's port: what it sends reaches the track like a
-- player's MIDI.
local function keyboardInto(track)
    local _, ports = Session:engine():get_ports(ARDOUR.DataType("midi"), ARDOUR.PortList())
    for port in ports[2]:iter() do
        if port:name() == "x-virtual-keyboard" then
            local keyboard = port:to_asyncmidiport()
            local input = track:input()
            input:connect(input:nth(0), keyboard:name(), nil)
            return keyboard
        end
    end
    return nil
end

local function send(port, message)
    local bytes = C.ByteVector()
    bytes:add(message)
    port:write(bytes:to_array(), #message, 0)
end

local function waitMs(ms)
    ARDOUR.LuaAPI.usleep(ms * 1000)
end

return {
    decodeBase64 = decodeBase64,
    componentState = componentState,
    sessionComponentState = sessionComponentState,
    findTrack = findTrack,
    instrumentInsert = instrumentInsert,
    trackLevel = trackLevel,
    keyboardInto = keyboardInto,
    send = send,
    waitMs = waitMs,
}
