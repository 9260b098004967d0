// Serves a folder of sample replies on the backends' ports (5038 and 5045)
// until it is stopped, so that the console can be tried without the real
// backends. The folder is laid out as METHOD/path/of/the/route.json; its
// README.md tells how a file carries a status, a delay, a sequence, a query it
// answers or a body it saves. A second folder laid out the same way is served
// over the first: each of its routes replaces the first folder's (a variant,
// such as tests/fixtures/sandbox_variants/engine_offline).

#include "support/FakeBackend.h"
#include "support/FakeSpedRecords.h"
#include "support/SampleUpdateChannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList arguments = app.arguments().mid(1);
    const bool updateChannel = arguments.removeAll(QStringLiteral("--update-channel")) > 0;
    const bool withoutSize = arguments.removeAll(QStringLiteral("--update-without-size")) > 0;
    const bool redirected = arguments.removeAll(QStringLiteral("--update-redirect")) > 0;
    if (arguments.contains(QStringLiteral("--help")) || arguments.size() > 2
        || ((withoutSize || redirected) && !updateChannel)) {
        out << "Uso: sandbox_backend [pasta] [variante] [--update-channel [--update-without-size] "
               "[--update-redirect]]\n"
            << "Serve as respostas de exemplo da pasta (padrao: tests/fixtures/sandbox) nas portas 5038 e 5045;\n"
            << "as rotas da pasta variante, se dada, substituem as da primeira.\n"
            << "--update-channel: tambem um canal de atualizacao em https://localhost:5443 (certificado de teste\n"
            << "  tests/fixtures/tls/ca.pem) com a versao 1.0.10+71 e um pacote pequeno que chega aos poucos;\n"
            << "--update-without-size: o manifesto e a resposta nao dizem o tamanho do pacote;\n"
            << "--update-redirect: o endereco do pacote no manifesto responde com um redirecionamento.\n";
        return arguments.contains(QStringLiteral("--help")) ? 0 : 2;
    }
    QStringList folders = { QDir(arguments.value(0, QStringLiteral(VARNO_FIXTURES_DIR "/sandbox"))).absolutePath() };
    if (arguments.size() > 1)
        folders.append(QDir(arguments.at(1)).absolutePath());
    for (const QString &folder : std::as_const(folders)) {
        if (!QDir(folder).exists()) {
            err << "Pasta de exemplos nao encontrada: " << folder << "\n";
            return 2;
        }
    }

    // The ports first: when another program holds one, that is said at once,
    // before the sample replies are read. Nothing is asked of the ports until
    // the line below says they are ready.
    varno::testing::FakeBackend backend;
    if (!backend.start({ 5038, 5045 }, 0)) {
        err << "As portas 5038 e 5045 estao ocupadas: feche o backend que as usa e tente de novo.\n";
        return 1;
    }
    for (const QString &folder : std::as_const(folders)) {
        const QStringList problems = backend.serveFolder(folder);
        for (const QString &problem : problems)
            err << "Resposta de exemplo ignorada ou servida como esta: " << problem << "\n";
    }
    // The SPED record pages answer by page and keep the edits sent to them,
    // which one file per path cannot do.
    varno::testing::FakeSpedRecords::serveSandbox(backend, folders.front());
    err.flush();
    if (updateChannel) {
        varno::testing::SampleUpdateChannel::serve(backend, !withoutSize, 250, redirected);
        if (!backend.startTls(5443, 0)) {
            err << "A porta 5443 esta ocupada: o canal de atualizacao de exemplo precisa dela.\n";
            return 1;
        }
        out << "Canal de atualizacao de exemplo em https://localhost:5443"
            << varno::testing::SampleUpdateChannel::manifestPath << "\n";
    }
    QObject::connect(&backend, &varno::testing::FakeBackend::requestReceived, &backend, [&backend, &out] {
        // Method and path only: bodies and headers may carry the ERP login
        // and the control key.
        const auto &request = backend.requests().back();
        out << request.method << ' ' << request.path << '\n';
        out.flush();
        backend.clearRequests();
    });
    // Printed once both ports listen and the replies are in place, and only
    // then: run.sh starts the console on this line, never on an answer from
    // whatever holds a port.
    out << "Backend de exemplo em http://localhost:5038 e http://localhost:5045, servindo "
        << folders.join(QStringLiteral(" e, por cima, ")) << "\n";
    out.flush();
    return app.exec();
}
