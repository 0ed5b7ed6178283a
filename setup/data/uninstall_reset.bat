@echo off
chcp 932 > nul
echo ==================================================
echo   Tolvane 設定リセット・アンインストールツール
echo ==================================================
echo.
echo [1] 設定ファイル (%%APPDATA%%\Tolvane) をリセットしています...
if exist "%APPDATA%\Tolvane" (
    rmdir /s /q "%APPDATA%\Tolvane"
    echo 設定ファイルを削除し、初期状態にリセットしました。
) else (
    echo 設定ファイルは存在しませんでした。
)
echo.
set "ANSWER=" & set /p ANSWER="スタートメニューのショートカットと Program Files の本体も削除しますか？ (Y/N): "
if /i "%ANSWER%"=="Y" (
    if exist "%APPDATA%\Microsoft\Windows\Start Menu\Programs\とるばねTools\Tolvane.lnk" (
        del /f /q "%APPDATA%\Microsoft\Windows\Start Menu\Programs\とるばねTools\Tolvane.lnk"
        echo ショートカットを削除しました。
    )
    if exist "C:\Program Files\Tolvane" (
        rmdir /s /q "C:\Program Files\Tolvane"
        echo C:\Program Files\Tolvane を削除しました。
    )
)
echo.
echo 処理が完了しました！
pause
