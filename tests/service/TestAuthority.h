// Test helper: a certificate authority of the test's own, and certificates for 127.0.0.1, made with openssl.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace telvara::testing {

// Everything lives in one folder the test owns; nothing is installed anywhere, so only a program
// the test points at the authority trusts it.
class TestAuthority {
public:
    explicit TestAuthority(std::filesystem::path folder) : m_folder(std::move(folder))
    {
        std::filesystem::create_directories(m_folder);
        std::ofstream(m_folder / "server.ext") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                                                  "basicConstraints=CA:FALSE\n"
                                                  "extendedKeyUsage=serverAuth\n";
        const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        m_made = Run("openssl req -x509" + key +
                     " -days 2 -subj '/CN=Telvara Test Authority'"
                     " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign"
                     " -keyout " +
                     Quoted("authority.key") + " -out " + Quoted("authority.pem")) &&
                 Run("openssl req" + key + " -subj /CN=127.0.0.1 -keyout " + Quoted("server.key") + " -out " +
                     Quoted("server.csr")) &&
                 Run("openssl x509 -req -days 2 -in " + Quoted("server.csr") + " -CA " + Quoted("authority.pem") +
                     " -CAkey " + Quoted("authority.key") + " -CAcreateserial -extfile " + Quoted("server.ext") +
                     " -out " + Quoted("server.pem")) &&
                 Run("openssl req -x509" + key +
                     " -days 2 -subj /CN=127.0.0.1"
                     " -addext subjectAltName=IP:127.0.0.1 -keyout " +
                     Quoted("stranger.key") + " -out " + Quoted("stranger.pem"));
    }

    bool Made() const { return m_made; }
    // The authority's certificate: the one bundle a test trusts.
    std::filesystem::path Authority() const { return m_folder / "authority.pem"; }
    // A certificate for 127.0.0.1 the authority signed, and its key.
    std::filesystem::path ServerCertificate() const { return m_folder / "server.pem"; }
    std::filesystem::path ServerKey() const { return m_folder / "server.key"; }
    // A certificate for 127.0.0.1 that signs itself: no authority anywhere vouches for it.
    std::filesystem::path StrangerCertificate() const { return m_folder / "stranger.pem"; }
    std::filesystem::path StrangerKey() const { return m_folder / "stranger.key"; }

private:
    std::string Quoted(const std::string& name) const { return "'" + (m_folder / name).string() + "'"; }
    static bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

    std::filesystem::path m_folder;
    bool m_made = false;
};

} // namespace telvara::testing
