#!/usr/bin/env python3
"""Writes the three first-run tutorial scripts (desktop, portrait, landscape)
into resources/tutorials/ from the one list of steps below, so that the three
layouts tell the same story in English and Japanese.

    tools/tutorial-scripts/make_firstrun.py

The files are committed; run this again only when the tour changes."""

import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "resources" / "tutorials"

TITLE = {"en": "Getting started", "ja": "はじめに"}

# One entry per step. "en" may hold a pair: (desktop wording, touch wording).
STEPS = [
    {
        "id": "welcome",
        "en": "Welcome to VELMORA! This short tour shows how to choose a program, "
              "open a section page and set up audio.",
        "ja": "VELMORAへようこそ！この短いツアーでは、プログラムの選び方、"
              "セクションページの開き方、オーディオの設定方法をご紹介します。",
    },
    {
        "id": "open-programs",
        "advance": "events",
        "events": ["programList.opened"],
        "place": "programList",
        "en": "Open the program list to browse the 128 programs.",
        "ja": "プログラムリストを開いて、128のプログラムを見てみましょう。",
    },
    {
        "id": "preset-list",
        "place": "programList",
        # The tour gives back the program it started from when it ends, so
        # this card must not invite the player to keep a choice made here.
        "en": ("Click a program to select it and hear it at once. Press Next when you are ready.",
               "Tap a program to select it and hear it at once. Press Next when you are ready."),
        "ja": "プログラムを選ぶと、すぐにその音を確かめられます。"
              "準備ができたら「次へ」を押してください。",
    },
    {
        "id": "close-programs",
        "advance": "events",
        "events": ["programList.closed"],
        "en": "Close the program list to return to the editor.",
        "ja": "プログラムリストを閉じて、エディターに戻りましょう。",
    },
    {
        "id": "section-page",
        "page": "vcf",
        "en": "This is the VCF page: the filter that shapes the tone. "
              "Every section of the sound has a page like this.",
        "ja": "これはVCFページです。フィルターで音色を形作ります。"
              "音の各セクションにはこのようなページがあります。",
    },
    {
        "id": "open-settings",
        "advance": "events",
        "events": ["settings.opened"],
        "place": "settings",
        "en": "Now open the settings.",
        "ja": "次に、設定を開いてください。",
    },
    {
        "id": "open-audio",
        "when": "standalone",
        "advance": "events",
        "events": ["audio.opened"],
        "en": "Open the audio panel.",
        "ja": "オーディオのパネルを開いてください。",
    },
    {
        "id": "buffer-size",
        "when": "standalone",
        "place": "audio",
        "en": "A smaller buffer size lowers the latency, a larger one avoids clicks. "
              "Press Next when you are done.",
        "ja": "バッファサイズを小さくすると遅延が減り、大きくするとノイズが出にくくなります。"
              "終わったら「次へ」を押してください。",
    },
    {
        "id": "close-settings",
        "advance": "events",
        "events": ["settings.closed"],
        "en": "Close the settings.",
        "ja": "設定を閉じてください。",
    },
    {
        "id": "done",
        "en": "That's all. When the tour ends, the program you had before it comes back; "
              "choose another in the program list at any time. Enjoy playing!",
        "ja": "これで完了です。ツアーが終わると、ツアーの前のプログラムに戻ります。"
              "ほかの音はいつでもプログラムリストから選べます。演奏をお楽しみください！",
    },
]

# Card placements in design coordinates; small-screen steps without one get
# the player's default card.
DESKTOP_CARD = {"x": 312, "y": 264, "w": 400, "h": 180}

SCRIPTS = [
    # file name (the tutorial's name), script id, layout, touch wording
    ("first-run.json", "ftue", "desktop", False),
    ("first-run_pt.json", "ftue_pt", "portrait", True),
    ("first-run_ls.json", "ftue_ls", "landscape", True),
]


def english(step, touch):
    text = step["en"]
    return text[1 if touch else 0] if isinstance(text, tuple) else text


def make_step(step, layout, touch):
    out = {"id": step["id"]}
    for key in ("when", "advance", "place", "events"):
        if key in step:
            out[key] = step[key]
    out["text"] = {"en": english(step, touch), "ja": step["ja"]}

    placement = {}
    if layout == "desktop":
        placement["card"] = DESKTOP_CARD
    if "page" in step:
        placement["page"] = step["page"]
    if placement or layout == "desktop":
        out[layout] = placement
    return out


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for file_name, script_id, layout, touch in SCRIPTS:
        script = {
            "id": script_id,
            "title": TITLE,
            "layouts": ["desktop", "portrait", "landscape"],
            "program": {"factoryIndex": 0},
            "steps": [make_step(step, layout, touch) for step in STEPS],
        }
        text = json.dumps(script, ensure_ascii=False, indent=2) + "\n"
        (OUT / file_name).write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
