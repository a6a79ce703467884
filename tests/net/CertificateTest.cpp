// An HTTPS server whose certificate no trusted authority signed: every routine must refuse it.
#include "net/Http.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <thread>

namespace net = vorlik::net;

TEST(Certificates, UntrustedCertificateFailsInEveryRoutine) {
    // Valid for 127.0.0.1 by name and date; only its issuer is unknown.
    httplib::SSLServer server(VORLIK_TEST_CERT_DIR "/untrusted.crt", VORLIK_TEST_CERT_DIR "/untrusted.key");
    ASSERT_TRUE(server.is_valid());
    server.Get("/",
               [](const httplib::Request&, httplib::Response& response) { response.set_content("hi", "text/plain"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });

    // The server does answer a client that skips the check, so a failure below is the check's doing.
    httplib::SSLClient careless("127.0.0.1", port);
    careless.enable_server_certificate_verification(false);
    const auto answer = careless.Get("/");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "hi");

    const QString address = QStringLiteral("https://127.0.0.1:%1/").arg(port);
    EXPECT_TRUE(net::httpGet(address).isEmpty());
    EXPECT_FALSE(net::httpRequest(address).ok);
    const net::Response com = net::comHttpRequest(address);
    EXPECT_FALSE(com.ok);
    EXPECT_TRUE(com.body.isEmpty());

    server.stop();
    thread.join();
}
