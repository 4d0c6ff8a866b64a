-- What the headless ardour sessions of the plug-in checks share: their
-- report, reading a VST3 plug-in's state as ardour saves it, making and
-- finding the track and its plug-in, playing into it from the virtual
-- keyboard, metering it, recording a region and exporting the mix. Loaded
-- with dofile; returns the helpers.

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

-- Milliseconds on the system's monotonic clock.
local function clockMs()
    return ARDOUR.LuaAPI.monotonic_time() // 1000
end

-- Waits up to timeoutMs, measured on the clock, for a condition, polling
-- every 20 ms. (A count of polls is no deadline: a condition may take far
-- longer than a poll's sleep, as noteSounds does.)
local function waitFor(condition, timeoutMs)
    local deadline = clockMs() + timeoutMs
    repeat
        if condition() then
            return true
        end
        waitMs(20)
    until clockMs() >= deadline
    return condition()
end

-- Waits until the engine has finished two more processing cycles: what was
-- sent before has then been taken in by a cycle that began after it, and
-- what is sent next comes in a later one, however a busy machine spaces
-- the cycles out.
local function waitForTwoCycles()
    local cycles, last = 0, AudioEngine:processed_samples()
    return waitFor(function()
        local now = AudioEngine:processed_samples()
        if now ~= last then
            cycles, last = cycles + 1, now
        end
        return cycles >= 2
    end, 10000)
end

-- A report file's say and check: one finding a line, flushed at once so
-- that a crash still leaves what went before. A passed check writes an "ok"
-- line unless failuresOnly is set.
local function reporter(path, failuresOnly)
    local report = assert(io.open(path, "w"))
    local function say(...)
        local parts = {}
        for i = 1, select("#", ...) do
            parts[#parts + 1] = tostring(select(i, ...))
        end
        report:write(table.concat(parts, " "), "\n")
        report:flush()
    end
    local function check(condition, what, detail)
        if not condition then
            say("FAIL", what, detail or "")
        elseif not failuresOnly then
            say("ok", what)
        end
        return condition
    end
    return say, check
end

-- A MIDI track named trackName with a stereo output and the VST3 plug-in
-- named pluginName on it: the track and the plug-in's insert, or nil and
-- what is missing.
local function newInstrumentTrack(pluginName, trackName)
    local info = ARDOUR.LuaAPI.new_plugin_info(pluginName, ARDOUR.PluginType.VST3)
    if info:isnil() then
        return nil, "the host does not list " .. pluginName
    end
    local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
                                          ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, info, nil, nil, 1,
                                          trackName, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
    local track = tracks:front()
    local insert = instrumentInsert(track)
    if insert == nil then
        return nil, "no plug-in on the track"
    end
    return track, insert
end

-- The instrument's own state inside the wrapper's ("VC2!", a length, XML
-- with the instrument's state in Base64 under "InternalPluginData"), from
-- the first VST3 plug-in of a saved session file; nil when it holds none.
local function wrappedInstrumentState(sessionFile)
    local blob = sessionComponentState(sessionFile)
    if not blob or blob:sub(1, 4) ~= "VC2!" then
        return nil
    end
    local encoded = blob:match("<InternalPluginData>([^<]*)</InternalPluginData>")
    return encoded and decodeBase64(encoded) or nil
end

-- Whether a note blown (breath on controller 2) on the keyboard makes the
-- track sound within 200 ms. A hosted instrument that loads after its
-- plug-in is made is silent until it has: waitFor(noteSounds...) tells when.
local function noteSounds(track, keyboard, note, breath)
    send(keyboard, {0xB0, 2, breath})
    send(keyboard, {0x90, note, 100})
    local sounding = waitFor(function()
        return trackLevel(track) > -40
    end, 200)
    send(keyboard, {0x80, note, 0})
    send(keyboard, {0xB0, 2, 0})
    return sounding
end

-- A beat time's ticks (its text is "BEATS:TICKS").
local function ticksOf(beats)
    local whole, ticks = beats:str():match("^(%d+):(%d+)$")
    return whole * Temporal.ticks_per_beat + ticks
end

-- The notes the track's MIDI regions play: each with the samples, from the
-- session's start, at which it starts and ends, in the order they start.
-- A region's model is its whole source, and the host may cut one take into
-- several regions of one source: a note counts only in the region it
-- starts in.
local function recordedNotePositions(track)
    local positions = {}
    for region in track:playlist():region_list():iter() do
        local midiRegion = region:to_midiregion()
        if not midiRegion:isnil() then
            -- The model's times count from the start of the source; the
            -- region plays the stretch from its start for its length.
            local first = region:start():ticks()
            local beyond = first + region:length():ticks()
            local origin = region:position():ticks() - first
            local function sampleAt(ticks)
                return Temporal.timepos_t.from_ticks(origin + ticks):samples()
            end
            for note in ARDOUR.LuaAPI.note_list(midiRegion:model()):iter() do
                local from = ticksOf(note:time())
                if from >= first and from < beyond then
                    positions[#positions + 1] = {
                        note = note:note(),
                        from = sampleAt(from),
                        to = sampleAt(from + ticksOf(note:length())),
                    }
                end
            end
        end
    end
    table.sort(positions, function(a, b)
        return a.from < b.from
    end)
    return positions
end

-- The notes the track's MIDI regions play, in a line.
local function recordedNotes(track)
    local numbers = {}
    for _, position in ipairs(recordedNotePositions(track)) do
        numbers[#numbers + 1] = position.note
    end
    return table.concat(numbers, " ")
end

-- The track's regions as the host laid them out: name, place and length in
-- seconds, and the stretch of which source each plays.
local function regionLayout(track)
    local rate = Session:nominal_sample_rate()
    local function seconds(samples)
        return string.format("%.3f s", samples / rate)
    end
    local regions = {}
    for region in track:playlist():region_list():iter() do
        regions[#regions + 1] = string.format("%s at %s for %s (source %s from %s)", region:name(),
                                              seconds(region:position():samples()), seconds(region:length():samples()),
                                              region:source(0):name(), region:start():str())
    end
    return table.concat(regions, "; ")
end

local function removeRegions(track)
    local playlist = track:playlist()
    local regions = {}
    for region in playlist:region_list():iter() do
        regions[#regions + 1] = region
    end
    for _, region in ipairs(regions) do
        playlist:remove_region(region)
    end
end

-- One take from the session's start: the transport rolls while recording,
-- a lead-in of silence, then each note blown and held, with a gap after
-- each. Nil and what went wrong when the host does not record.
local function recordTake(track, keyboard, notes, breath, timing)
    Session:goto_start(false)
    track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
    Session:maybe_enable_record(false)
    Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
    if not waitFor(function()
        return Session:actively_recording()
    end, 5000) then
        return nil, "the host does not record"
    end
    waitMs(timing.leadInMs)
    for _, note in ipairs(notes) do
        send(keyboard, {0xB0, 2, breath})
        send(keyboard, {0x90, note, 100})
        waitMs(timing.heldMs)
        send(keyboard, {0x80, note, 0})
        send(keyboard, {0xB0, 2, 0})
        waitMs(timing.gapMs)
    end
    waitMs(500)
    Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
    waitFor(function()
        return not Session:transport_rolling()
    end, 5000)
    Session:disable_record(false, false)
    track:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
    return true
end

-- Records a region of the notes from the keyboard (see recordTake).
-- Returns the notes played with the samples they start and end at, or nil
-- and what went wrong. (Where they landed, not when the script sent them:
-- on a busy machine the host takes them in later and for longer or shorter
-- than the script waited.)
--
-- ardour 7.3 may end a capture pass in the middle of a roll and start
-- another, and then cuts the take into one region per pass, losing what
-- fell between them (a note-off, say). The plug-in has no part in what the
-- host captures, so such a take is reported through say, with its region
-- layout, and recorded again, up to three takes in all.
local function recordRegion(track, keyboard, notes, breath, timing, say)
    local played = table.concat(notes, " ")
    local playlist = track:playlist()
    for take = 1, 3 do
        local recorded, notRecorded = recordTake(track, keyboard, notes, breath, timing)
        if not recorded then
            return nil, notRecorded
        end
        -- The host adds the take's regions, all at once, when the capture
        -- is written.
        waitFor(function()
            return playlist:n_regions() > 1 or recordedNotes(track) == played
        end, 5000)
        if playlist:n_regions() <= 1 then
            if recordedNotes(track) ~= played then
                return nil, "the region holds " .. recordedNotes(track)
            end
            return recordedNotePositions(track)
        end
        say("retake: take", take, "came back as", playlist:n_regions(), "regions:", regionLayout(track))
        removeRegions(track)
    end
    return nil, "three takes each came back as more than one region"
end

-- ardour's "WAV @ session-rate" export preset.
local wavPreset = "75969a1c-3133-4694-864b-a1fa50e43348"

-- The session's mix from its start to endSample, rendered by the host's
-- export into folder/name.wav: the file, or nil and what went wrong.
local function exportMix(folder, name, endSample)
    local export = Session:simple_export()
    export:set_name(name)
    export:set_folder(folder)
    export:set_range(0, endSample)
    local ok, why = export:set_preset(wavPreset), "the host has no WAV export preset"
    if ok then
        ok, why = export:run_export(), "the host's export fails"
    end
    -- The export object is Lua's to collect, destructor and all: the
    -- destructor drops its connection to the session's going away, which
    -- the session would otherwise call on the freed object when it closes.
    if not ok then
        return nil, why
    end
    return ARDOUR.LuaAPI.build_filename(folder, name .. ".wav")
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
    waitFor = waitFor,
    waitForTwoCycles = waitForTwoCycles,
    reporter = reporter,
    newInstrumentTrack = newInstrumentTrack,
    wrappedInstrumentState = wrappedInstrumentState,
    noteSounds = noteSounds,
    recordedNotes = recordedNotes,
    recordRegion = recordRegion,
    exportMix = exportMix,
}
