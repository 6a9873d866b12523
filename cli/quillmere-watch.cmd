@echo off
rem Double-clicked beside Rating.sav before playing: follows the game's file,
rem keeps each new record in the folder kept and writes the figures for a
rem streaming program into the folder overlay, until Ctrl+C or the window
rem is closed.
cd /d "%~dp0"
title Quillmere watch
quillmere-report.exe --watch Rating.sav --keep kept --overlay overlay
if errorlevel 1 pause
