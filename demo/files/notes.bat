@echo off
rem Notes Demo: shows a note, or the readme when none is given.
if "%~1"=="" (type "%~dp0readme.txt") else (type "%~1")
pause
