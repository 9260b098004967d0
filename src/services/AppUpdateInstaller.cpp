// The installer of a downloaded version, as the console writes it beside the
// verified package and starts it (Windows only):
// 1. A plain PowerShell asks Windows for administrator rights for a second
//    one and waits for it.
// 2. The elevated PowerShell checks the script's SHA-256 against the digest
//    the console computed when it wrote it, before it runs any of it.
// 3. It refuses a product folder that other accounts may create things in,
//    and anything under %ProgramData%\VorideradoVarno\Updates that is a link
//    or that another account owns.
// 4. It copies the package into Updates\work (a folder only Administrators
//    and SYSTEM may touch) and checks the copy's digest again.
// 5. It backs the application folder up under Updates\backups (protected the
//    same way) and replaces it, removing a link it finds there as a link.
// 6. When that has ended well, the plain PowerShell that asked for it starts
//    the new version, with the operator's own rights.

#include "services/AppUpdateInstaller.h"

#include <QByteArray>

namespace varno {

namespace {

bool isPowerShellQuote(QChar c)
{
    return c == u'\'' || (c.unicode() >= 0x2018 && c.unicode() <= 0x201B);
}

// The steps after the embedded values. Only .NET calls and literal paths
// (-LiteralPath, piped items) touch the file system, so no name is ever read
// as a wildcard; every delete goes through Remove-Entry, which removes a link
// as a link and never what it points to. The new version is started by the
// PowerShell that asked for this one, with the operator's own rights.
const char *const installerSteps = R"PS(
Wait-Process -Id $consoleProcessId -Timeout 120 -ErrorAction SilentlyContinue

$administrators = New-Object System.Security.Principal.SecurityIdentifier('S-1-5-32-544')
$localSystem = New-Object System.Security.Principal.SecurityIdentifier('S-1-5-18')
$trustedOwners = @($administrators.Value, $localSystem.Value,
    'S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464')

function Test-Link([string] $path) {
    return ([System.IO.File]::GetAttributes($path) -band [System.IO.FileAttributes]::ReparsePoint) -ne 0
}

function Assert-NotLink([string] $path) {
    if (Test-Link $path) {
        throw "Pasta de atualizacao recusada (link): $path"
    }
}

function Assert-TrustedOwner([string] $path, $security) {
    $owner = $security.GetOwner([System.Security.Principal.SecurityIdentifier]).Value
    if ($trustedOwners -notcontains $owner) {
        throw "Pasta de atualizacao recusada (dono $owner): $path"
    }
}

# Owned by Administrators, SYSTEM or TrustedInstaller, and no one else may
# create anything in it, delete what it holds, change its permissions or
# take it.
function Assert-AdministratorsOnly([string] $path) {
    $security = [System.IO.Directory]::GetAccessControl($path)
    Assert-TrustedOwner $path $security
    $rules = $security.GetAccessRules($true, $true, [System.Security.Principal.SecurityIdentifier])
    foreach ($rule in $rules) {
        if ($rule.AccessControlType -ne 'Allow') { continue }
        if ($rule.PropagationFlags -band [System.Security.AccessControl.PropagationFlags]::InheritOnly) { continue }
        if ($trustedOwners -contains $rule.IdentityReference.Value) { continue }
        # Generic all, generic write, take ownership, change permissions,
        # delete children, create folders, create files.
        if (([int64]$rule.FileSystemRights -band 0x500C0046) -ne 0) {
            throw "Pasta de atualizacao recusada (aberta a $($rule.IdentityReference.Value)): $path"
        }
    }
}

# What another account may have put there before the folder was protected:
# no link, and nothing that Administrators, SYSTEM or TrustedInstaller do
# not own.
function Assert-TrustedChildren([string] $path) {
    foreach ($child in [System.IO.Directory]::GetFileSystemEntries($path)) {
        Assert-NotLink $child
        if ([System.IO.Directory]::Exists($child)) {
            Assert-TrustedOwner $child ([System.IO.Directory]::GetAccessControl($child))
        } else {
            Assert-TrustedOwner $child ([System.IO.File]::GetAccessControl($child))
        }
    }
}

# Deletes a file or a folder with everything in it, hidden and read-only
# items included; a junction or symbolic link goes as a link, and what it
# points to stays untouched.
function Remove-Entry([string] $path) {
    $attributes = [System.IO.File]::GetAttributes($path)
    $isFolder = ($attributes -band [System.IO.FileAttributes]::Directory) -ne 0
    if ($attributes -band [System.IO.FileAttributes]::ReparsePoint) {
        if ($isFolder) { [System.IO.Directory]::Delete($path, $false) } else { [System.IO.File]::Delete($path) }
        return
    }
    if ($attributes -band [System.IO.FileAttributes]::ReadOnly) {
        [System.IO.File]::SetAttributes($path, $attributes -band -bnot [System.IO.FileAttributes]::ReadOnly)
    }
    if ($isFolder) {
        foreach ($child in [System.IO.Directory]::GetFileSystemEntries($path)) { Remove-Entry $child }
        [System.IO.Directory]::Delete($path, $false)
    } else {
        [System.IO.File]::Delete($path)
    }
}

# Owner Administrators; Administrators and SYSTEM only, nothing inherited.
function Protect-Folder([string] $path) {
    [System.IO.Directory]::CreateDirectory($path) | Out-Null
    Assert-NotLink $path
    $security = New-Object System.Security.AccessControl.DirectorySecurity
    $security.SetOwner($administrators)
    $security.SetAccessRuleProtection($true, $false)
    foreach ($sid in @($administrators, $localSystem)) {
        $rule = New-Object System.Security.AccessControl.FileSystemAccessRule($sid, 'FullControl',
            'ContainerInherit, ObjectInherit', 'None', 'Allow')
        $security.AddAccessRule($rule)
    }
    [System.IO.Directory]::SetAccessControl($path, $security)
    Assert-NotLink $path
    Assert-AdministratorsOnly $path
}

$commonData = [Environment]::GetFolderPath('CommonApplicationData')
$productRoot = Join-Path $commonData 'VorideradoVarno'
[System.IO.Directory]::CreateDirectory($productRoot) | Out-Null
Assert-NotLink $productRoot
Assert-AdministratorsOnly $productRoot
$updatesRoot = Join-Path $productRoot 'Updates'
Protect-Folder $updatesRoot
Assert-TrustedChildren $updatesRoot

$work = Join-Path $updatesRoot 'work'
if (Test-Path -LiteralPath $work) {
    Assert-NotLink $work
    Remove-Entry $work
}
Protect-Folder $work
$backupRoot = Join-Path $updatesRoot 'backups'
Protect-Folder $backupRoot

$package = Join-Path $work 'package.zip'
Copy-Item -LiteralPath $packagePath -Destination $package -Force
$copiedSha256 = (Get-FileHash -LiteralPath $package -Algorithm SHA256).Hash
if ($copiedSha256 -ne $packageSha256) {
    throw 'Pacote do VorideradoVarno diferente do validado pelo console.'
}

$stage = Join-Path $work 'stage'
[System.IO.Directory]::CreateDirectory($stage) | Out-Null
Expand-Archive -LiteralPath $package -DestinationPath $stage -Force

$source = $stage
$nested = Join-Path $stage 'app'
if (Test-Path -LiteralPath (Join-Path $nested 'voriderado_varno.exe') -PathType Leaf) {
    $source = $nested
}
if (-not (Test-Path -LiteralPath (Join-Path $source 'voriderado_varno.exe') -PathType Leaf)) {
    throw 'Pacote do VorideradoVarno sem voriderado_varno.exe.'
}

if (Test-Path -LiteralPath $applicationFolder) {
    $backup = Join-Path $backupRoot ('app-' + (Get-Date -Format 'yyyyMMddHHmmss'))
    if (Test-Path -LiteralPath $backup) {
        throw "Pasta de atualizacao recusada (ja existe): $backup"
    }
    Copy-Item -LiteralPath $applicationFolder -Destination $backup -Recurse -Force
}

[System.IO.Directory]::CreateDirectory($applicationFolder) | Out-Null
foreach ($entry in [System.IO.Directory]::GetFileSystemEntries($applicationFolder)) { Remove-Entry $entry }
Get-ChildItem -LiteralPath $source -Force | Copy-Item -Destination $applicationFolder -Recurse -Force

$utf8 = New-Object System.Text.UTF8Encoding($false)
foreach ($marker in @('.vorivuzazodid-version', '.orvella-runtime-version')) {
    [System.IO.File]::WriteAllText((Join-Path $applicationFolder $marker), $version, $utf8)
}
)PS";

const QString &powerShellOptions()
{
    static const QString options = QStringLiteral("-NoProfile -ExecutionPolicy Bypass -EncodedCommand ");
    return options;
}

} // namespace

QString powerShellLiteral(const QString &text)
{
    QString literal;
    literal.reserve(text.size() + 2);
    literal.append(QLatin1Char('\''));
    for (const QChar c : text) {
        literal.append(c);
        if (isPowerShellQuote(c))
            literal.append(c);
    }
    literal.append(QLatin1Char('\''));
    return literal;
}

QString installerScript(const InstallerScriptValues &values)
{
    QString script;
    script += QStringLiteral("# Installs a VorideradoVarno update; written by the console as it hands over.\n");
    script += QStringLiteral("$ErrorActionPreference = 'Stop'\n");
    script += QStringLiteral("$ProgressPreference = 'SilentlyContinue'\n\n");
    script += QStringLiteral("$packagePath = ") + powerShellLiteral(values.packagePath) + QLatin1Char('\n');
    script += QStringLiteral("$applicationFolder = ") + powerShellLiteral(values.applicationFolder) + QLatin1Char('\n');
    script += QStringLiteral("$version = ") + powerShellLiteral(values.version) + QLatin1Char('\n');
    script +=
        QStringLiteral("$packageSha256 = ") + powerShellLiteral(values.packageSha256.toUpper()) + QLatin1Char('\n');
    script += QStringLiteral("$consoleProcessId = ") + QString::number(values.processId) + QLatin1Char('\n');
    script += QString::fromUtf8(installerSteps);
    return script;
}

QString encodedPowerShellCommand(const QString &command)
{
    // QString holds UTF-16 in the machine's order; PowerShell wants little endian.
    QByteArray bytes;
    bytes.reserve(command.size() * 2);
    for (const QChar c : command) {
        const char16_t unit = c.unicode();
        bytes.append(char(unit & 0xff));
        bytes.append(char(unit >> 8));
    }
    return QString::fromLatin1(bytes.toBase64());
}

QString elevatedInstallerCommand(const QString &scriptPath, const QString &scriptSha256)
{
    // Short on purpose: it travels Base64-encoded inside the other command.
    return QStringLiteral("$ErrorActionPreference='Stop';$b=[IO.File]::ReadAllBytes(") + powerShellLiteral(scriptPath)
        + QStringLiteral(");$h=-join([Security.Cryptography.SHA256]::Create().ComputeHash($b)|%{$_.ToString('X2')});"
                         "if($h -ne ")
        + powerShellLiteral(scriptSha256.toUpper())
        + QStringLiteral("){throw 'Script do instalador alterado; atualizacao cancelada.'};"
                         "&([ScriptBlock]::Create([Text.Encoding]::UTF8.GetString($b)))");
}

QString installerStarterCommand(
    const QString &scriptPath, const QString &scriptSha256, const QString &applicationFolder)
{
    const QString elevated =
        powerShellOptions() + encodedPowerShellCommand(elevatedInstallerCommand(scriptPath, scriptSha256));
    // The handle is taken at once: without it PowerShell may not keep the
    // exit code of a process that ends before it is asked. Only an
    // installation that ended well starts the new version, and it starts
    // from here, with the rights of the operator who runs this PowerShell.
    return QStringLiteral("$ErrorActionPreference='Stop';"
                          "$p=Start-Process -FilePath (Join-Path ([Environment]::SystemDirectory) "
                          "'WindowsPowerShell\\v1.0\\powershell.exe') -Verb RunAs -PassThru -ArgumentList ")
        + powerShellLiteral(elevated) + QStringLiteral(";$null=$p.Handle;$p.WaitForExit();if($p.ExitCode -eq 0){$f=")
        + powerShellLiteral(applicationFolder)
        + QStringLiteral(";Start-Process -FilePath (Join-Path $f 'voriderado_varno.exe') -WorkingDirectory $f}");
}

QStringList installerLaunchArguments(
    const QString &scriptPath, const QString &scriptSha256, const QString &applicationFolder)
{
    const QString starter = installerStarterCommand(scriptPath, scriptSha256, applicationFolder);
    return { QStringLiteral("-NoProfile"), QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"),
        QStringLiteral("-EncodedCommand"), encodedPowerShellCommand(starter) };
}

} // namespace varno
