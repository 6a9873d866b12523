@echo off
rem Double-clicked beside Rating.sav before playing: follows the game's file,
rem keeps each new record in the folder kept and writes the figures for a
rem streaming program into the folder overlay, until Ctrl+C or the window
rem is closed. --pause keeps the window open after the evening's summary
rem until Enter is pressed.
cd /d "%~dp0"
title Quillmere watch
quillmere-report.exe --watch Rating.sav --keep kept --overlay overlay --pause
rem The tool could not be started at all.
if errorlevel 9009 pause
