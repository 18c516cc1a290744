<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>DeviceSetting</name>
    <message>
        <source>Device Setting</source>
        <translation>デバイス設定</translation>
    </message>
    <message>
        <source>MIDI Input</source>
        <translation>MIDI 入力</translation>
    </message>
    <message>
        <source>MIDI Output</source>
        <translation>MIDI 出力</translation>
    </message>
    <message>
        <source>Audio Output</source>
        <translation>オーディオ出力</translation>
    </message>
</context>
</TS>
