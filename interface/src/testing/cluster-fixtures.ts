import { Cluster } from '../app/pages/clusters/cluster.models';

/** A PLAINTEXT registration for unit tests; override what the test is about. */
export function aCluster(overrides: Partial<Cluster> = {}): Cluster {
  return {
    id: 'c-1',
    name: 'Local',
    bootstrapServers: '127.0.0.1:9092',
    description: null,
    color: '#23408e',
    securityProtocol: 'PLAINTEXT',
    saslMechanism: null,
    oauthTokenEndpoint: null,
    oauthScope: null,
    sslTruststoreLocation: null,
    sslKeystoreLocation: null,
    createdAt: '2026-12-13T09:30:00Z',
    createdBy: null,
    hasSaslCredentials: false,
    hasOauthCredentials: false,
    hasSslKeystore: false,
    hasSslTruststorePassword: false,
    hasSslKeyPassword: false,
    ...overrides,
  };
}
